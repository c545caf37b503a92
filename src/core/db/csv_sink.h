// Byte sinks: where CSV exports go. The writer buffers; a sink writes what it is given at
// once (a file sink issues one system call per write).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::db {

class ByteSink {
 public:
  virtual ~ByteSink();
  // Writes all of bytes or fails; bytes written before a failure stay written.
  virtual Result<void> write(std::string_view bytes) = 0;
};

// Collects the bytes in memory (the text returned to the front end).
class StringSink : public ByteSink {
 public:
  Result<void> write(std::string_view bytes) override;
  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Writes to a file that it creates (or truncates) and owns. Errors read
// "write PATH: reason" (and "open PATH: ...", "close PATH: ...").
class FileSink : public ByteSink {
 public:
  static Result<std::unique_ptr<FileSink>> create(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  Result<void> write(std::string_view bytes) override;
  // Closes the file; reports what the system reports (a full disk may show only here).
  Result<void> close();

 private:
  FileSink(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_;  // -1 once closed
  std::string path_;
};

}  // namespace tovrel::db
