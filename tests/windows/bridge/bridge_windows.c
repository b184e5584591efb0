/* The Windows half of the test bridge: a client library whose every call packs its arguments and
 * runs the same call of the Linux client in the Linux half (bridge_unix.c), in this thread. */
#include "calls.h"

#include <windows.h>
#include <winternl.h>

/* Wine's ntdll exports these; Debian's Wine headers do not declare them. */
typedef UINT64 unixlib_handle_t;
NTSTATUS WINAPI __wine_unix_call(unixlib_handle_t handle, unsigned int code, void *args);
#define MEMORY_WINE_UNIX_FUNCS 1000

static unixlib_handle_t linux_half;

#define PARAMS_2(T1, T2) T1 a1, T2 a2
#define PARAMS_3(T1, T2, T3) PARAMS_2(T1, T2), T3 a3
#define PARAMS_4(T1, T2, T3, T4) PARAMS_3(T1, T2, T3), T4 a4
#define PARAMS_5(T1, T2, T3, T4, T5) PARAMS_4(T1, T2, T3, T4), T5 a5
#define PARAMS_6(T1, T2, T3, T4, T5, T6) PARAMS_5(T1, T2, T3, T4, T5), T6 a6
#define PARAMS_7(T1, T2, T3, T4, T5, T6, T7) PARAMS_6(T1, T2, T3, T4, T5, T6), T7 a7
#define SLOTS_2 BRIDGE_SLOT(a1), BRIDGE_SLOT(a2)
#define SLOTS_3 SLOTS_2, BRIDGE_SLOT(a3)
#define SLOTS_4 SLOTS_3, BRIDGE_SLOT(a4)
#define SLOTS_5 SLOTS_4, BRIDGE_SLOT(a5)
#define SLOTS_6 SLOTS_5, BRIDGE_SLOT(a6)
#define SLOTS_7 SLOTS_6, BRIDGE_SLOT(a7)

#define BRIDGE_FORWARD(name, result_type, count, ...)                  \
    result_type ISC_EXPORT name(PARAMS_##count(__VA_ARGS__))           \
    {                                                                  \
        struct bridge_call call = {{SLOTS_##count}, 0};                \
        __wine_unix_call(linux_half, BRIDGE_##name, &call);            \
        return (result_type)call.result;                               \
    }
BRIDGE_CALLS(BRIDGE_FORWARD)
#undef BRIDGE_FORWARD

/* Loading fails, as a missing client library's would, when the Linux client cannot be loaded. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void *reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    DisableThreadLibraryCalls(instance);
    if (NtQueryVirtualMemory(GetCurrentProcess(), instance, (MEMORY_INFORMATION_CLASS)MEMORY_WINE_UNIX_FUNCS,
                             &linux_half, sizeof linux_half, NULL))
        return FALSE;
    return __wine_unix_call(linux_half, BRIDGE_LOAD, NULL) == 0;
}
