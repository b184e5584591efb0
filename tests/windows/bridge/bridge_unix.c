/* The Linux half of the test bridge: Wine runs these for the Windows half (bridge_windows.c),
 * and each calls the Linux client library, loaded once. */
#include "calls.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>

typedef int NTSTATUS;
typedef NTSTATUS (*unixlib_entry_t)(void *args);
#define STATUS_SUCCESS 0
#define STATUS_DLL_NOT_FOUND ((NTSTATUS)0xC0000135)

#define BRIDGE_POINTER(name, ...) static __typeof__(&name) real_##name;
BRIDGE_CALLS(BRIDGE_POINTER)
#undef BRIDGE_POINTER

static pthread_once_t loading = PTHREAD_ONCE_INIT;
static NTSTATUS loaded = STATUS_DLL_NOT_FOUND;

/* Ctrl+C under Wine is a SIGINT to this process, and the Linux client takes it: it would close
 * every attachment of the process, which no client on Windows does. Refusing the shutdown it
 * asks to confirm leaves the signal to Wine, which hands the program its console event. */
static int refuse_signal_shutdown(const int reason, const int mask, void *arg)
{
    (void)mask;
    (void)arg;
    return reason == fb_shutrsn_signal;
}

static void load_once(void)
{
    void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "client bridge: %s\n", dlerror());
        return;
    }
    int complete = 1;
#define BRIDGE_RESOLVE(name, ...)                                   \
    real_##name = (__typeof__(&name))dlsym(library, #name);         \
    complete = complete && real_##name != NULL;
    BRIDGE_CALLS(BRIDGE_RESOLVE)
#undef BRIDGE_RESOLVE
    __typeof__(&fb_shutdown_callback) shutdown_callback =
        (__typeof__(&fb_shutdown_callback))dlsym(library, "fb_shutdown_callback");
    ISC_STATUS_ARRAY status;
    if (!complete || !shutdown_callback
        || shutdown_callback(status, refuse_signal_shutdown, fb_shut_confirmation, NULL)) {
        fprintf(stderr, "client bridge: libfbclient.so.2 lacks a call the bridge needs\n");
        return;
    }
    loaded = STATUS_SUCCESS;
}

static NTSTATUS bridge_load(void *args)
{
    (void)args;
    pthread_once(&loading, load_once);
    return loaded;
}

#define ARGS_2(T1, T2) BRIDGE_ARG(T1, 0), BRIDGE_ARG(T2, 1)
#define ARGS_3(T1, T2, T3) ARGS_2(T1, T2), BRIDGE_ARG(T3, 2)
#define ARGS_4(T1, T2, T3, T4) ARGS_3(T1, T2, T3), BRIDGE_ARG(T4, 3)
#define ARGS_5(T1, T2, T3, T4, T5) ARGS_4(T1, T2, T3, T4), BRIDGE_ARG(T5, 4)
#define ARGS_6(T1, T2, T3, T4, T5, T6) ARGS_5(T1, T2, T3, T4, T5), BRIDGE_ARG(T6, 5)
#define ARGS_7(T1, T2, T3, T4, T5, T6, T7) ARGS_6(T1, T2, T3, T4, T5, T6), BRIDGE_ARG(T7, 6)

#define BRIDGE_RUN(name, result_type, count, ...)                        \
    static NTSTATUS run_##name(void *args)                               \
    {                                                                    \
        struct bridge_call *call = args;                                 \
        call->result = real_##name(ARGS_##count(__VA_ARGS__));           \
        return STATUS_SUCCESS;                                           \
    }
BRIDGE_CALLS(BRIDGE_RUN)
#undef BRIDGE_RUN

/* Wine finds the table by this name; the order is the numbering of calls.h. */
__attribute__((visibility("default"))) const unixlib_entry_t __wine_unix_call_funcs[] = {
    bridge_load,
#define BRIDGE_ENTRY(name, ...) run_##name,
    BRIDGE_CALLS(BRIDGE_ENTRY)
#undef BRIDGE_ENTRY
};

_Static_assert(sizeof __wine_unix_call_funcs / sizeof *__wine_unix_call_funcs == BRIDGE_CALL_COUNT,
               "one entry per call number");
