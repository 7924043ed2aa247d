// What the programs' manifests declare, read from the built programs.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The manifest resource of the program, as its text; empty when it has none.
std::string Manifest(const wchar_t* program) {
  const HMODULE module = ::LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return {};
  std::string text;
  if (const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
    if (const HGLOBAL loaded = ::LoadResource(module, found))
      text.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
  ::FreeLibrary(module);
  return text;
}

TEST(WindowsManifest, BothProgramsTakeLongPaths) {
  for (const wchar_t* program : {ZORVINT_WINDOW_PROGRAM, ZORVINT_CLI_PROGRAM}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(program)));
    const std::string manifest = Manifest(program);
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string::npos)
        << manifest;
  }
}

}  // namespace
