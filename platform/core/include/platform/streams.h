// Read-only byte streams: in-memory (TRamStream), files (TFileStream) and
// opening by name, where "incbin::NAME" is the embedded file NAME and every
// other name is a path (relative ones from the current directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to n bytes; returns how many were read (0 at the end or on error).
  virtual std::size_t Read(void* buffer, std::size_t n) = 0;
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Pos() const = 0;
  virtual bool Seek(std::int64_t pos) = 0;
  bool Eof() const { return Pos() >= Size(); }
};

class TRamStream : public TStream {
 public:
  // The bytes are not copied; they must outlive the stream.
  TRamStream(const void* data, std::size_t size);
  std::size_t Read(void* buffer, std::size_t n) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
  std::int64_t Pos() const override { return static_cast<std::int64_t>(pos_); }
  bool Seek(std::int64_t pos) override;

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class TFileStream : public TStream {
 public:
  // path is UTF-8. On failure returns null and, when why is given, the reason.
  static std::unique_ptr<TFileStream> Open(const std::string& path, std::string* why = nullptr);
  ~TFileStream() override;
  std::size_t Read(void* buffer, std::size_t n) override;
  std::int64_t Size() const override { return size_; }
  std::int64_t Pos() const override { return pos_; }
  bool Seek(std::int64_t pos) override;

 private:
  TFileStream(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
  std::FILE* file_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

constexpr const char* kIncbinPrefix = "incbin::";

// Opens "incbin::NAME" from the embedded file store, anything else as a file.
// On failure returns null and, when why is given, the reason.
std::unique_ptr<TStream> OpenStream(const std::string& name, std::string* why = nullptr);
