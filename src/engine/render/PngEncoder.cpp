#include "engine/render/PngEncoder.h"

#include <zlib.h>

#include <cstdlib>
#include <limits>

namespace engine::render {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
// One IDAT chunk per this much compressed output: small enough to stay out of the way, large
// enough that the 12 bytes of each chunk's frame do not matter.
constexpr std::size_t kChunkBytes = 32 * 1024;

void PutBigEndian(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

struct PngEncoder::Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&stream);
  }
};

PngEncoder::PngEncoder(int width, int height, Sink sink)
    : width_(width), height_(height), sink_(std::move(sink)), deflater_(std::make_unique<Deflater>()) {
  if (width <= 0 || height <= 0) {
    Fail("nothing to encode (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)");
    return;
  }
  // PNG counts rows and columns in 31 bits; a filtered row must also fit deflate's counters.
  if (static_cast<std::size_t>(width) > (std::numeric_limits<uInt>::max() - 1) / kBytesPerPixel) {
    Fail("the picture is too wide for a PNG (" + std::to_string(width) + " pixels)");
    return;
  }
  rowBytes_ = static_cast<std::size_t>(width) * kBytesPerPixel;
  // The filter used for PNG data and zlib's standard sizes: about 260 KiB of state.
  if (deflateInit2(&deflater_->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
    Fail("the compressor could not start (out of memory)");
    return;
  }
  deflater_->open = true;
  previous_.assign(rowBytes_, 0);
  candidates_.resize(5 * (rowBytes_ + 1));
  compressed_.resize(kChunkBytes);
  deflater_->stream.next_out = compressed_.data();
  deflater_->stream.avail_out = static_cast<uInt>(compressed_.size());

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!sink_(kSignature, sizeof kSignature)) {
    Fail("write failed");
    return;
  }
  uint8_t header[13];
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 6;   // red, green, blue and alpha
  header[10] = 0;  // deflate
  header[11] = 0;  // the five standard row filters
  header[12] = 0;  // not interlaced
  Chunk("IHDR", header, sizeof header);
}

PngEncoder::~PngEncoder() = default;

bool PngEncoder::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

bool PngEncoder::Chunk(const char type[4], const uint8_t* data, std::size_t size) {
  if (failed()) return false;
  uint8_t head[8];
  PutBigEndian(head, static_cast<uint32_t>(size));
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
  uLong crc = crc32(0L, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  uint8_t tail[4];
  PutBigEndian(tail, static_cast<uint32_t>(crc));
  if (!sink_(head, sizeof head) || (size > 0 && !sink_(data, size)) || !sink_(tail, sizeof tail))
    return Fail("write failed");
  return true;
}

bool PngEncoder::Compress(const uint8_t* data, std::size_t size, bool last) {
  z_stream& z = deflater_->stream;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  for (;;) {
    const int result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) return Fail("the compressor failed");
    if (z.avail_out == 0 || (last && result == Z_STREAM_END)) {
      const std::size_t filled = compressed_.size() - z.avail_out;
      if (filled > 0 && !Chunk("IDAT", compressed_.data(), filled)) return false;
      z.next_out = compressed_.data();
      z.avail_out = static_cast<uInt>(compressed_.size());
    }
    if (last ? result == Z_STREAM_END : z.avail_in == 0) return true;
  }
}

// Each row goes out under the filter that leaves the smallest sum of signed bytes: the usual
// guess at what deflate packs best, and what keeps a screen's flat areas and gradients small.
const uint8_t* PngEncoder::FilterRow(const uint8_t* x) {
  const uint8_t* b = previous_.data();
  const std::size_t stride = rowBytes_ + 1;
  uint8_t* rows[5];
  for (int f = 0; f < 5; ++f) {
    rows[f] = candidates_.data() + static_cast<std::size_t>(f) * stride;
    rows[f][0] = static_cast<uint8_t>(f);
  }
  unsigned long cost[5] = {0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < rowBytes_; ++i) {
    const int a = i >= kBytesPerPixel ? x[i - kBytesPerPixel] : 0;
    const int c = i >= kBytesPerPixel ? b[i - kBytesPerPixel] : 0;
    const uint8_t v[5] = {x[i], static_cast<uint8_t>(x[i] - a), static_cast<uint8_t>(x[i] - b[i]),
                          static_cast<uint8_t>(x[i] - ((a + b[i]) >> 1)), static_cast<uint8_t>(x[i] - Paeth(a, b[i], c))};
    for (int f = 0; f < 5; ++f) {
      rows[f][1 + i] = v[f];
      cost[f] += static_cast<unsigned long>(std::abs(static_cast<int>(static_cast<int8_t>(v[f]))));
    }
  }
  int best = 0;
  for (int f = 1; f < 5; ++f)
    if (cost[f] < cost[best]) best = f;
  return rows[best];
}

bool PngEncoder::AddRow(const uint8_t* rgba) {
  if (failed()) return false;
  if (finished_ || rowsAdded_ >= height_)
    return Fail("row " + std::to_string(rowsAdded_ + 1) + " is past the picture's " + std::to_string(height_) + " rows");
  const uint8_t* filtered = FilterRow(rgba);
  if (!Compress(filtered, rowBytes_ + 1, false)) return false;
  previous_.assign(rgba, rgba + rowBytes_);
  ++rowsAdded_;
  return true;
}

bool PngEncoder::Finish() {
  if (failed()) return false;
  if (finished_) return true;
  if (rowsAdded_ != height_)
    return Fail("only " + std::to_string(rowsAdded_) + " of " + std::to_string(height_) + " rows were given");
  finished_ = true;
  if (!Compress(nullptr, 0, true)) return false;
  // Done with the compressor: its state goes before the caller's next large allocation.
  deflater_.reset();
  std::vector<uint8_t>().swap(previous_);
  std::vector<uint8_t>().swap(candidates_);
  std::vector<uint8_t>().swap(compressed_);
  return Chunk("IEND", nullptr, 0);
}

}  // namespace engine::render
