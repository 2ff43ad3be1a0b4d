#pragma once
// A PNG of 8-bit RGBA pixels, written row by row as the rows arrive. Nothing the size of the
// picture is ever held: a capture would otherwise keep the read-back screen, a filtered copy of it
// and the compressed file in memory at once, on a phone that is short of it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class PngEncoder {
 public:
  // Takes the file's bytes in order; answers false when they could not be kept (a full disk).
  using Sink = std::function<bool(const uint8_t* bytes, std::size_t size)>;

  // The signature and header go out at once. A size of 0 or one past PNG's limit fails here.
  PngEncoder(int width, int height, Sink sink);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // One row of `width` RGBA pixels, the top row first.
  bool AddRow(const uint8_t* rgba);
  // After the last row: the rest of the compressed stream and the end of the file.
  bool Finish();

  bool failed() const { return !error_.empty(); }
  // Why the file is not whole; empty while all is well.
  const std::string& error() const { return error_; }

 private:
  struct Deflater;

  bool Fail(const std::string& why);
  bool Chunk(const char type[4], const uint8_t* data, std::size_t size);
  bool Compress(const uint8_t* data, std::size_t size, bool last);
  const uint8_t* FilterRow(const uint8_t* rgba);

  int width_ = 0, height_ = 0, rowsAdded_ = 0;
  bool finished_ = false;
  std::size_t rowBytes_ = 0;
  Sink sink_;
  std::string error_;
  std::unique_ptr<Deflater> deflater_;
  std::vector<uint8_t> previous_;     // the row above, unfiltered (zeros above the top row)
  std::vector<uint8_t> candidates_;   // the row under each of the five filters, with its tag
  std::vector<uint8_t> compressed_;   // deflate's output, sent as one IDAT chunk when full
};

}  // namespace engine::render
