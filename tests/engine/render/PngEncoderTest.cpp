// The row-by-row PNG writer: every file it makes is a whole, valid PNG that decodes to exactly the
// rows it was given.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/PngEncoder.h"

using engine::render::PngEncoder;

namespace {

uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits a PNG into its chunks, failing the test on a bad signature, a cut-short chunk or a wrong
// CRC, none of which a decoder that skips CRCs (stb's) would notice.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<Chunk> out;
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
    ADD_FAILURE() << "no PNG signature";
    return out;
  }
  std::size_t at = 8;
  while (at < png.size()) {
    if (png.size() - at < 12) {
      ADD_FAILURE() << "a chunk is cut short at byte " << at;
      return out;
    }
    const uint32_t length = BigEndian(&png[at]);
    if (png.size() - at - 12 < length) {
      ADD_FAILURE() << "a chunk runs past the end at byte " << at;
      return out;
    }
    Chunk c{std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
            std::vector<uint8_t>(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                 png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
    const uLong crc = crc32(0L, &png[at + 4], 4 + length);
    EXPECT_EQ(BigEndian(&png[at + 8 + length]), static_cast<uint32_t>(crc)) << c.type << " at byte " << at;
    out.push_back(std::move(c));
    at += 12 + length;
  }
  return out;
}

// Screen-like rows: flat areas, a gradient and noise, so that every filter wins somewhere.
std::vector<uint8_t> Picture(int w, int h) {
  std::mt19937 random(static_cast<unsigned>(w * 7919 + h));
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      const int band = (y / 3) % 3;
      p[0] = band == 0 ? 48 : static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
      p[1] = band == 1 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(y * 3);
      p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
      p[3] = static_cast<uint8_t>(band == 2 ? random() : 255);
    }
  return px;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> file;
  PngEncoder png(w, h, [&file](const uint8_t* b, std::size_t n) {
    file.insert(file.end(), b, b + n);
    return true;
  });
  for (int y = 0; y < h; ++y) EXPECT_TRUE(png.AddRow(&px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4]));
  EXPECT_TRUE(png.Finish()) << png.error();
  return file;
}

TEST(PngEncoderTest, FilesAreValidAndDecodeToTheRowsGiven) {
  struct Size {
    int w, h;
  };
  // One pixel; odd widths (rows whose byte count is not a multiple of 8); a tall narrow strip;
  // and a noisy screen wide enough to need many IDAT chunks.
  for (Size s : {Size{1, 1}, Size{37, 5}, Size{201, 117}, Size{3, 300}, Size{1279, 97}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    const std::vector<uint8_t> px = Picture(s.w, s.h);
    const std::vector<uint8_t> file = Encode(px, s.w, s.h);

    const std::vector<Chunk> chunks = Chunks(file);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    const std::vector<uint8_t>& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(BigEndian(&ihdr[0]), static_cast<uint32_t>(s.w));
    EXPECT_EQ(BigEndian(&ihdr[4]), static_cast<uint32_t>(s.h));
    EXPECT_EQ(std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end()), (std::vector<uint8_t>{8, 6, 0, 0, 0}));
    // The IDAT chunks together are one zlib stream of exactly one filter byte and one row per row.
    std::vector<uint8_t> stream;
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].type, "IDAT");
      stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
    }
    const std::size_t raw = static_cast<std::size_t>(s.h) * (1 + static_cast<std::size_t>(s.w) * 4);
    std::vector<uint8_t> rows(raw + 1);
    uLongf got = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &got, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    EXPECT_EQ(got, raw);

    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
    const bool same = std::memcmp(decoded, px.data(), px.size()) == 0;
    stbi_image_free(decoded);
    EXPECT_TRUE(same) << "decoded pixels differ from the rows given";
  }
}

TEST(PngEncoderTest, MisuseAndAFailingSinkAreReportedAndNeverLookFinished) {
  const std::vector<uint8_t> row(3 * 4, 200);
  auto keep = [](const uint8_t*, std::size_t) { return true; };
  {
    PngEncoder png(3, 2, keep);
    EXPECT_TRUE(png.AddRow(row.data()));
    EXPECT_FALSE(png.Finish());
    EXPECT_EQ(png.error(), "only 1 of 2 rows were given");
  }
  {
    PngEncoder png(3, 1, keep);
    EXPECT_TRUE(png.AddRow(row.data()));
    EXPECT_FALSE(png.AddRow(row.data()));
    EXPECT_EQ(png.error(), "row 2 is past the picture's 1 rows");
    EXPECT_FALSE(png.Finish());
  }
  for (int w : {0, -4}) {
    PngEncoder png(w, 10, keep);
    EXPECT_TRUE(png.failed());
    EXPECT_EQ(png.error(), "nothing to encode (" + std::to_string(w) + " x 10 pixels)");
    EXPECT_FALSE(png.AddRow(row.data()));
    EXPECT_FALSE(png.Finish());
  }
  {
    // A disk that fills after the header: the rest is refused and the file never ends.
    std::size_t taken = 0;
    PngEncoder png(3, 400, [&taken](const uint8_t*, std::size_t n) {
      if (taken > 100) return false;
      taken += n;
      return true;
    });
    std::vector<uint8_t> noise(3 * 4);
    std::mt19937 random(7);
    bool refused = false;
    for (int y = 0; y < 400 && !refused; ++y) {
      for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
      refused = !png.AddRow(noise.data());
    }
    EXPECT_FALSE(png.Finish());
    EXPECT_EQ(png.error(), "write failed");
  }
}

}  // namespace
