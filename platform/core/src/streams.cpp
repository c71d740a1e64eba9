// In-memory and file streams, and opening a stream by name.
#include "platform/streams.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/incbin.h"
#include "platform/utf.h"

// Serves bytes either from memory that the stream only points at or from an open C file, and picks
// between the two by name. OpenStream compares the name with the embedded-file prefix: a match is
// looked up in the embedded table and wrapped in a memory stream, and anything else goes to
// TFileStream::Open. Both kinds keep their own position, return short counts at the end and refuse
// seeks outside 0 to the size. A failed open returns null, with the reason in *why if the caller
// passed one.
TRamStream::TRamStream(const void* data, std::size_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(size) {}

std::size_t TRamStream::Read(void* buffer, std::size_t n) {
  // With size_ 10 and pos_ 8, a request for 5 copies 2 and leaves pos_ at 10; the next read
  // returns 0.
  const std::size_t left = pos_ < size_ ? size_ - pos_ : 0;
  if (n > left) n = left;
  // memcpy needs valid pointers even for a length of zero, so an empty read skips it.
  if (n != 0) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

bool TRamStream::Seek(std::int64_t pos) {
  // The end itself is a valid position; a read from there returns 0.
  if (pos < 0 || static_cast<std::uint64_t>(pos) > size_) return false;
  pos_ = static_cast<std::size_t>(pos);
  return true;
}

namespace {

// 64-bit positions: a 32-bit long would stop at 2 GiB.
bool SeekFile(std::FILE* file, std::int64_t pos, int whence) {
#ifdef _WIN32
  return _fseeki64(file, pos, whence) == 0;
#else
  return fseeko(file, static_cast<off_t>(pos), whence) == 0;
#endif
}

std::int64_t TellFile(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

std::FILE* OpenFileForReading(const std::string& path) {
#ifdef _WIN32
  // The 8-bit fopen takes the ANSI code page; paths are UTF-8 inside.
  const std::u16string widePath = Utf8ToUtf16(path);
  return _wfopen(reinterpret_cast<const wchar_t*>(widePath.c_str()), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

// "<what> <path>: <reason>", built in *why in place; nothing without why.
void SayWhy(std::string* why, const char* what, const std::string& path, const char* reason) {
  if (why == nullptr) return;
  *why = what;
  *why += path;
  *why += ": ";
  *why += reason;
}

}  // namespace

std::unique_ptr<TFileStream> TFileStream::Open(const std::string& path, std::string* why) {
  // Cleared so that a failure that sets no errno is not reported with an older call's error.
  errno = 0;
  std::FILE* file = OpenFileForReading(path);
  if (file == nullptr) {
    const int error = errno;
    SayWhy(why, "cannot open ", path, error != 0 ? std::strerror(error) : "unknown error");
    return nullptr;
  }
#ifndef _WIN32
  // fopen opens a folder for reading here (Windows refuses it); reads of it
  // fail while its "size" is whatever the file system makes up.
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    std::fclose(file);
    SayWhy(why, "cannot read ", path, "not a file");
    return nullptr;
  }
#endif
  // Stays -1 if the seek fails, the value a failed tell also gives, so one test below covers both.
  std::int64_t size = -1;
  if (SeekFile(file, 0, SEEK_END)) size = TellFile(file);
  if (size < 0 || !SeekFile(file, 0, SEEK_SET)) {
    // Saved before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    SayWhy(why, "cannot read ", path, error != 0 ? std::strerror(error) : "not a seekable file");
    return nullptr;
  }
  // From here the stream owns the file, and its destructor closes it.
  return std::unique_ptr<TFileStream>(new TFileStream(file, size));
}

TFileStream::~TFileStream() { std::fclose(file_); }

std::size_t TFileStream::Read(void* buffer, std::size_t n) {
  const std::size_t got = std::fread(buffer, 1, n, file_);
  // Counts the bytes delivered, not those asked for, so a short read keeps pos_ right.
  pos_ += static_cast<std::int64_t>(got);
  return got;
}

bool TFileStream::Seek(std::int64_t pos) {
  if (pos < 0 || pos > size_) return false;
  // pos_ changes only once the file has really moved.
  if (!SeekFile(file_, pos, SEEK_SET)) return false;
  pos_ = pos;
  return true;
}

std::unique_ptr<TStream> OpenStream(const std::string& name, std::string* why) {
  const std::size_t prefixLength = std::strlen(kIncbinPrefix);
  if (name.size() >= prefixLength && std::memcmp(name.data(), kIncbinPrefix, prefixLength) == 0) {
    const std::string embeddedName(name.data() + prefixLength, name.size() - prefixLength);
    const TIncbinEntry* entry = IncbinFind(embeddedName);
    // A missing embedded name fails here; it is not tried as a path on disk.
    if (entry == nullptr) {
      if (why != nullptr) *why = "no embedded file named " + embeddedName;
      return nullptr;
    }
    return std::make_unique<TRamStream>(entry->data, entry->size);
  }
  return TFileStream::Open(name, why);
}
