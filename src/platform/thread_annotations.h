// Clang's thread-safety annotations; they compile away elsewhere.
#pragma once

#if defined(__clang__)
#define GD_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define GD_THREAD_ANNOTATION(x)
#endif

#define GD_CAPABILITY(x) GD_THREAD_ANNOTATION(capability(x))
#define GD_SCOPED_CAPABILITY GD_THREAD_ANNOTATION(scoped_lockable)
#define GD_GUARDED_BY(x) GD_THREAD_ANNOTATION(guarded_by(x))
#define GD_REQUIRES(...) GD_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define GD_ACQUIRE(...) GD_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define GD_RELEASE(...) GD_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A negative requirement: the caller must not hold x. Stronger than locks_excluded, because
// -Wthread-safety-negative makes every caller prove it, up to the entry points.
#define GD_EXCLUDES(x) GD_THREAD_ANNOTATION(requires_capability(!x))
