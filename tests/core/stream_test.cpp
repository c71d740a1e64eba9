#include "platform/streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <filesystem>

#include "fixtures.h"
#include "platform/incbin.h"

namespace {

TEST(RamStream, ReadsSeeksAndStopsAtTheEnd) {
  const char bytes[] = "0123456789";
  TRamStream stream(bytes, 10);
  char buffer[16] = {};
  EXPECT_EQ(stream.Size(), 10);
  EXPECT_EQ(stream.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(stream.Pos(), 4);
  EXPECT_EQ(stream.Read(buffer, 16), 6u);  // short read past the end
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_TRUE(stream.Eof());
  EXPECT_EQ(stream.Read(buffer, 1), 0u);

  EXPECT_TRUE(stream.Seek(9));
  EXPECT_EQ(stream.Read(buffer, 2), 1u);
  EXPECT_EQ(buffer[0], '9');
  EXPECT_TRUE(stream.Seek(10));  // the end itself is a position
  EXPECT_FALSE(stream.Seek(11));
  EXPECT_FALSE(stream.Seek(-1));
  EXPECT_EQ(stream.Pos(), 10);
}

TEST(Incbin, FindsAddedBlocksAndALaterOneReplaces) {
  static const char first[] = "first";
  static const char second[] = "second!";
  IncbinAdd("stream_test.bin", first, 5);
  IncbinAdd("stream_test.bin", second, 7);
  const TIncbinEntry* entry = IncbinFind("stream_test.bin");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size, 7u);
  EXPECT_EQ(static_cast<const void*>(entry->data), static_cast<const void*>(second));  // not copied
  EXPECT_EQ(IncbinFind("Stream_Test.bin"), nullptr);  // names are exact

  std::string why;
  std::unique_ptr<TStream> stream = OpenStream("incbin::stream_test.bin", &why);
  ASSERT_TRUE(stream) << why;
  char buffer[8] = {};
  EXPECT_EQ(stream->Read(buffer, 8), 7u);
  EXPECT_STREQ(buffer, "second!");
}

TEST(OpenStream, GivesTheReasonItCannotOpen) {
  std::string why;
  EXPECT_FALSE(OpenStream("incbin::Splash.jpg", &why));
  EXPECT_EQ(why, "no embedded file named Splash.jpg");
  EXPECT_FALSE(OpenStream("no-such-dir/Splash.png", &why));
  EXPECT_EQ(why, "cannot open no-such-dir/Splash.png: No such file or directory");
  EXPECT_FALSE(OpenStream("incbin::"));  // why is optional
  // A folder is no file, although the C library of Linux opens one for
  // reading (and then reports a size of 2^63 - 1 and reads nothing).
  why.clear();
  EXPECT_FALSE(OpenStream(".", &why));
  EXPECT_NE(why.find("cannot "), std::string::npos) << why;
}

// A name outside ASCII checks that the UTF-8 path reaches the system intact
// (on Windows through the wide entry point).
TEST(FileStream, ReadsAFileByItsUtf8Name) {
  const std::string bytes = FixtureBytes("rgb.png");
  const std::string name = "core_tests_\xC3\xBC\xE2\x82\xAC.tmp";  // "ü€"
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  {
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out) << "cannot write the test file";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string why;
  std::unique_ptr<TStream> stream = OpenStream(name, &why);
  ASSERT_TRUE(stream) << why;
  EXPECT_EQ(stream->Size(), static_cast<std::int64_t>(bytes.size()));
  std::string got(bytes.size() + 10, '\0');
  EXPECT_EQ(stream->Read(&got[0], got.size()), bytes.size());
  got.resize(bytes.size());
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(stream->Eof());

  ASSERT_TRUE(stream->Seek(1));
  char three[3];
  EXPECT_EQ(stream->Read(three, 3), 3u);
  EXPECT_EQ(std::string(three, 3), "PNG");
  EXPECT_EQ(stream->Pos(), 4);
  EXPECT_FALSE(stream->Seek(stream->Size() + 1));
  EXPECT_FALSE(stream->Seek(-1));
  stream.reset();
  std::filesystem::remove(path);
}

}  // namespace
