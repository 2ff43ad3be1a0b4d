// The Java VM takes SIGSEGV for its own null checks and safepoints: under the address sanitizer
// the signal is left to it. These are defaults; ASAN_OPTIONS still overrides them.
#if defined(__SANITIZE_ADDRESS__)
#define SANDBOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANDBOX_ASAN 1
#endif
#endif

#ifdef SANDBOX_ASAN
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
#endif
