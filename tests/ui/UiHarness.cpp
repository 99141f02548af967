// Qt's font database keeps what fontconfig gives it until the process ends; the leak check of the
// widget tests leaves that memory out.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
