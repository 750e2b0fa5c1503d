#pragma once

// Which lock guards what, in a form clang's thread-safety analysis (-Wthread-safety) checks; other
// compilers see nothing.

#if defined(__clang__)
#define ZM_THREAD_ANNOTATION(attribute) __attribute__((attribute))
#else
#define ZM_THREAD_ANNOTATION(attribute)
#endif

#define ZM_CAPABILITY(kind) ZM_THREAD_ANNOTATION(capability(kind))
#define ZM_SCOPED_CAPABILITY ZM_THREAD_ANNOTATION(scoped_lockable)
#define ZM_GUARDED_BY(lock) ZM_THREAD_ANNOTATION(guarded_by(lock))
#define ZM_REQUIRES(...) ZM_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ZM_EXCLUDES(...) ZM_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ZM_ACQUIRE(...) ZM_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ZM_RELEASE(...) ZM_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ZM_RETURN_CAPABILITY(lock) ZM_THREAD_ANNOTATION(lock_returned(lock))
