/*
 * Table tests for the path helpers behind the save and CSV dialogs: splitting the current path
 * into the directory and file name the dialog starts with, and adding an extension to a chosen
 * name that has none.
 */
#include "app/documents/dialog_paths.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

// A trailing slash gives the directory without it and an empty name, and a bare name gives an
// empty directory.
TEST(SaveDialog, PresetsDirectoryAndFileNameFromTheCurrentPath) {
  struct Case {
    const char* current;
    const char* directory;
    const char* fileName;
  } cases[] = {
      {"/docs/a.tovrel", "/docs", "a.tovrel"},
      {"/a.tovrel", "/", "a.tovrel"},
      {"a.tovrel", "", "a.tovrel"},
      {"", "", ""},
      {"/docs/", "/docs", ""},
  };
  for (const Case& c : cases) {
    SaveDialogPreset preset = saveDialogPreset(c.current);
    EXPECT_EQ(preset.directory, c.directory) << c.current;
    EXPECT_EQ(preset.fileName, c.fileName) << c.current;
  }
}

// Only the last element counts, so "/my.docs/b" gets .tovrel. A trailing dot or a leading dot
// counts as an extension.
TEST(SaveDialog, AppendsTheNotebookExtensionOnlyToNamesWithoutADot) {
  struct Case {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/docs/b", "/docs/b.tovrel"},
      {"/docs/b.txt", "/docs/b.txt"},
      {"/docs/b.", "/docs/b."},
      {"/docs/.hidden", "/docs/.hidden"},
      {"/my.docs/b", "/my.docs/b.tovrel"},
      {"b", "b.tovrel"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(saveDialogResultPath(c.chosen), c.path) << c.chosen;
}

// Backslashes separate elements too, so C:\out.d\kunden gets .csv, and empty input stays empty.
TEST(CsvDialog, AppendsCsvWhenNoDotFollowsTheLastSeparator) {
  struct Case {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/out/kunden", "/out/kunden.csv"},
      {"/out/kunden.tsv", "/out/kunden.tsv"},
      {"/out.d/kunden", "/out.d/kunden.csv"},
      {"C:\\out.d\\kunden", "C:\\out.d\\kunden.csv"},
      {"C:\\out\\k.csv", "C:\\out\\k.csv"},
      {"kunden", "kunden.csv"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(csvDialogResultPath(c.chosen), c.path) << c.chosen;
}

}  // namespace
}  // namespace tovrel::app
