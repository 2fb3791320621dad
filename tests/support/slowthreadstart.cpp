// Loaded with LD_PRELOAD: the thread that starts a thread is descheduled for
// 5 ms after each start, so that the new thread runs well ahead of its
// maker. Whatever the maker does after starting a thread (connecting to its
// signals, say) then happens late, as it can on a loaded machine.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*run)(void *), void *arg)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const Create realCreate = [] {
        Create create = nullptr;
        void *symbol = dlsym(RTLD_NEXT, "pthread_create");
        static_assert(sizeof symbol == sizeof create);
        std::memcpy(&create, &symbol, sizeof create);
        return create;
    }();
    const int result = realCreate(thread, attr, run, arg);
    if (result == 0) {
        timespec left{0, 5'000'000};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return result;
}
