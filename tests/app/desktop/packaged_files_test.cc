// The desktop files the Debian package installs system-wide (data/) say what the per-user file
// association writes: the same shared-MIME definition of .tovrel, and an entry that opens it.
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/file_association.h"
#include "core/files/file_io.h"

namespace tovrel::app {
namespace {

std::string dataFile(const char* name) {
  Result<std::string> text = files::readWholeFile(std::filesystem::path(TOVREL_SOURCE_DIR) / "data" / name);
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : std::string();
}

TEST(PackagedDesktopFiles, MatchWhatTheFileAssociationWrites) {
  EXPECT_EQ(dataFile("tovrelkit.xml"), mimePackageText());
  std::string entry = dataFile("tovrelkit.desktop");
  EXPECT_NE(entry.find("\nMimeType=" + std::string(kDocumentMimeType) + ";\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=" + std::string(kIconName) + "\n"), std::string::npos) << entry;
}

}  // namespace
}  // namespace tovrel::app
