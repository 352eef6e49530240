// Sanitizer settings for the programs that link the web engine. The engine, the font
// library and the desktop-bus library are not built with the sanitizers: the engine's
// own allocation mismatches and the memory these keep until exit are theirs, not ours.
extern "C" {
const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}
}
