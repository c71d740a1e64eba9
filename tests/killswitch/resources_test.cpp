// The resources of killswitch.exe, read from the file as Windows reads
// them: icon group 101 with 48, 32 and 16 pixel images, a manifest that
// selects version 6 of the common controls, and version 1.0.0.0 with empty
// text fields.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testkit/killswitch_driver.h"

namespace {

using killswitch_driver::BesideTests;

#pragma pack(push, 2)
// An icon group's directory (RT_GROUP_ICON), as resource compilers write it.
struct TIconGroupEntry {
  BYTE width;  // 0 means 256
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  // With the packing of 2 an entry takes 14 bytes; at default alignment this DWORD would pad the
  // struct to 16, and the second entry onwards would be read from the wrong place.
  DWORD bytes;
  // The image itself is a separate RT_ICON resource with this number as its name.
  WORD id;
};
struct TIconGroup {
  WORD reserved;
  WORD type;  // 1: icons
  WORD count;
  // Stands for `count` entries that follow one another in the resource; indexing past 0 reads on
  // into the same block.
  TIconGroupEntry entries[1];
};
#pragma pack(pop)

class KillSwitchResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as data: none of the program's code runs and its imports are not loaded, yet the
    // resource functions accept the handle.
    exe = LoadLibraryExW(BesideTests(L"killswitch.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
  }
  void TearDown() override {
    // TearDown runs also after the assertion in SetUp has failed, when exe is still null.
    if (exe) FreeLibrary(exe);
  }
  // Returns a copy of the resource's bytes, zeros included, that does not depend on the module
  // staying loaded. A missing resource gives "", so callers test for emptiness.
  std::string Resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(exe, name, type);
    if (!found) return "";
    const void* data = LockResource(LoadResource(exe, found));
    return std::string(static_cast<const char*>(data), SizeofResource(exe, found));
  }
  HMODULE exe = nullptr;
};

TEST_F(KillSwitchResources, IconGroup101Has48And32And16PixelImages) {
  const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
  // 6 bytes of header and one entry of 14: at least 20 bytes before type and count are read.
  ASSERT_GE(group.size(), sizeof(TIconGroup));
  const auto* directory = reinterpret_cast<const TIconGroup*>(group.data());
  EXPECT_EQ(directory->type, 1);
  // A set, so several images of one size (in different colour depths, say) count once and their
  // order is free.
  std::set<int> sizes;
  for (int i = 0; i < directory->count; ++i) {
    const TIconGroupEntry& entry = directory->entries[i];
    EXPECT_EQ(entry.width, entry.height);
    sizes.insert(entry.width);
    EXPECT_FALSE(Resource(RT_ICON, MAKEINTRESOURCEW(entry.id)).empty()) << "image " << entry.id << " is missing";
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

TEST_F(KillSwitchResources, ManifestSelectsCommonControls6AsInvoker) {
  const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST 1";
  // Compared as plain text: attribute order, quotes and spacing must match exactly.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<assemblyIdentity"), std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("<supportedOS"), std::string::npos);
}

TEST_F(KillSwitchResources, VersionIs1000WithEmptyTexts) {
  const std::wstring path = BesideTests(L"killswitch.exe");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // `fixed` points into block, as `text` does below, so block has to outlive both.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Major number in the high word, minor in the low: 1.0 is 0x00010000.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);

  for (const wchar_t* field : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
    wchar_t* text = nullptr;
    UINT chars = 0;
    // A field that is absent passes as well as an empty one; only text in it fails.
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &chars) && text) {
      EXPECT_EQ(std::wstring(text), L"") << std::string(query.begin(), query.end());
    }
  }
}

}  // namespace
