// SPDX-License-Identifier: MIT
// Clips with hostile contents, made byte by byte in the test, through the
// renderer's clip decoder, and names of inputs that are not local files:
// what an input claims must not decide what is done.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/renderer_fixture.h"
#include "tools/video/clip_decoder.h"
#include "tools/video/colour.h"

namespace orvanta::cli::video {
namespace {
namespace fs = std::filesystem;

// One 16 x 16 grey MPEG-2 picture with a sequence display extension.
constexpr unsigned char kTaggedMpeg[] = {
    0x00, 0x00, 0x01, 0xb3, 0x01, 0x00, 0x10, 0x13, 0xff, 0xff, 0xe0, 0x18, 0x00, 0x00, 0x01, 0xb5, 0x14,
    0x8a, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xb5, 0x2b, 0x01, 0x01, 0x01, 0x00, 0x42, 0x00, 0x80,
    0x00, 0x00, 0x01, 0xb8, 0x00, 0x08, 0x00, 0x40, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0f, 0xff, 0xf8, 0x00,
    0x00, 0x01, 0xb5, 0x8f, 0xff, 0xf3, 0x41, 0x80, 0x00, 0x00, 0x01, 0x01, 0x13, 0x5a, 0x52, 0x91, 0x10};
// Where the extension keeps its matrix coefficients.
constexpr std::size_t kMatrixByte = 29;

using ClipInput = testing::RendererTest;

std::string WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// A matrix number no standard gives (79) counts as untagged: a 16-line
// picture is BT.601, and decoding and converting it is defined behaviour.
TEST_F(ClipInput, AnUnknownColourTagIsUntagged) {
  std::vector<unsigned char> bytes(std::begin(kTaggedMpeg), std::end(kTaggedMpeg));
  bytes[kMatrixByte] = 79;
  std::optional<ClipDecoder> clip;
  ASSERT_FALSE(ClipDecoder::Open(WriteBytes(folder_ / "tagged-79.m2v", bytes), InputAccess{}, clip).has_value());
  std::optional<DecodedPicture> picture;
  ASSERT_FALSE(clip->Next(picture).has_value());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(MatrixOf(*picture->frame), AVCOL_SPC_SMPTE170M);
  EXPECT_FALSE(IsFullRange(*picture->frame));
  const Bitmap shown = clip->ToBitmap(*picture->frame);
  EXPECT_EQ(shown.Width(), 16);
  EXPECT_EQ(shown.Height(), 16);
}

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer() {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(socket_, 8), 0);
    EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(socket_); }
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

using ClipAccess = testing::RendererTest;

// Only local files are read: a URL, and the protocols that read other
// files or streams in one's place, are refused at once in one line, even
// when a server would take the connection and then keep the run waiting
// for ever. Allowed, the network read gives up after --network-timeout.
// The runs are bounded in time.
TEST_F(ClipAccess, OnlyLocalFilesAreReadUnlessOtherProtocolsAreAllowed) {
  const SilentServer server;
  const std::string picture = WritePicture("b.png", testing::PatternBitmap(16, 16, PixelFormat::Bits24, 1));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/clip.mp4";
  const struct {
    std::string from;
    const char* flags;
    int exit_code;
    std::string says;
  } cases[] = {
      {url, "", 3, ": only local files are read unless --allow-protocols names http"},
      {"concat:" + picture + "|" + picture, "", 3, ": only local files are read unless --allow-protocols names concat"},
      {"subfile,,start,0,end,100,,:" + picture, "", 3,
       ": only local files are read unless --allow-protocols names subfile"},
      {"pipe:0", "", 3, ": only local files are read unless --allow-protocols names pipe"},
      {url, "--allow-protocols https", 3, ": only local files are read unless --allow-protocols names http"},
      {url, "--allow-protocols http --network-timeout 1", 3, ": cannot be read (Connection timed out)"},
      {url, "--allow-protocols htp", 2, "--allow-protocols must name protocols such as http,https, not htp"},
  };
  for (const auto& test : cases) {
    const testing::RunResult run = Run("render --effect 119 --from '" + test.from + "' --to " + picture + " --out " +
                                           (folder_ / "out.mp4").string() + " " + test.flags,
                                       "timeout 30");
    EXPECT_EQ(run.exit_code, test.exit_code) << test.from << " " << test.flags << ": " << run.err;
    const std::string named = test.exit_code == 3 ? test.from : "";
    EXPECT_EQ(run.err, "orvanta-cli render: " + named + test.says + "\n");
    ExpectFolderHolds({"b.png"});
  }
}

// A special file named as an input is refused at once, wherever it is
// named: a FIFO would keep the run waiting for a writer for ever, a device
// would never end (the runs are bounded in time).
TEST_F(ClipAccess, SpecialFilesAreRefusedWhereverAnInputIsNamed) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(16, 16, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(16, 16, PixelFormat::Bits24, 2));
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = (folder_ / "out.mp4").string();
  for (const std::string& special : {fifo, std::string("/dev/zero")}) {
    for (const std::string& arguments :
         {"slideshow --out " + out + " --hold 0.2 --duration 0.2 --audio " + special + " " + a + " " + b,
          "render --effect 119 --from " + special + " --to " + a + " --out " + out}) {
      const testing::RunResult run = Run(arguments, "timeout 30");
      EXPECT_EQ(run.exit_code, 3) << arguments << ": " << run.err;
      EXPECT_NE(run.err.find(special + ": not a regular file"), std::string::npos) << run.err;
      ExpectFolderHolds({"a.png", "b.png", "fifo"});
    }
  }
}

}  // namespace
}  // namespace orvanta::cli::video
