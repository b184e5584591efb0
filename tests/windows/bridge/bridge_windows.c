/* The Windows half of the test bridge: a client library whose every call packs its arguments and
 * runs the same call of the Linux client in the Linux half (bridge_unix.c), in this thread. */
#include "calls.h"

#include <string.h>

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

/* Each call as it is, under forward_<name>; the DLL's export list gives it its own name. */
#define BRIDGE_FORWARD(name, result_type, count, ...)                                         \
    result_type ISC_EXPORT forward_##name(PARAMS_##count(__VA_ARGS__))                        \
    {                                                                                         \
        struct bridge_call call = {{SLOTS_##count}, 0};                                       \
        __wine_unix_call(linux_half, BRIDGE_##name, &call);                                   \
        return (result_type)call.result;                                                      \
    }                                                                                         \
    _Static_assert(__builtin_types_compatible_p(__typeof__(&forward_##name), __typeof__(&name)), \
                   #name " as the client's header declares it");
BRIDGE_CALLS(BRIDGE_FORWARD)
#undef BRIDGE_FORWARD

/* A Windows client reads the file name and the parameter block's strings in the ANSI code page,
 * unless the block says they are UTF-8; the Linux client would read them in its locale's. So
 * the bridge converts them as a Windows client does and tells the Linux client so: a program
 * passes here exactly when it would pass on Windows. */
struct utf8_attachment {
    char name[4096];
    short name_length;
    char block[4096];
    short block_length;
};

/* The text in UTF-8 at out; its length, or -1 when it does not fit. */
static int ansi_to_utf8(const char *text, int length, char *out, int room)
{
    WCHAR wide[4096];
    if (length == 0)
        return 0;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, length, wide, 4096);
    if (units <= 0)
        return -1;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, room, NULL, NULL);
    return bytes > 0 ? bytes : -1;
}

/* 0 when converted; -1 when the block is passed on as it is (already UTF-8, or not one the
 * bridge reads). */
static int to_utf8(short name_length, const ISC_SCHAR *name, short block_length, const ISC_SCHAR *block,
                   struct utf8_attachment *out)
{
    const int length = name_length ? name_length : (int)strlen(name);
    const int converted = ansi_to_utf8(name, length, out->name, (int)sizeof out->name);
    if (converted < 0)
        return -1;
    out->name_length = (short)converted;
    int at = 0;
    out->block[at++] = isc_dpb_version1;
    int i = 0;
    if (block_length > 0) {
        if (block[0] != isc_dpb_version1)
            return -1;
        i = 1;
    }
    while (i < block_length) {
        if (i + 2 > block_length || at + 2 + 255 + 2 > (int)sizeof out->block)
            return -1;
        const char tag = block[i];
        const int item_length = (unsigned char)block[i + 1];
        const char *value = block + i + 2;
        if (i + 2 + item_length > block_length || tag == isc_dpb_utf8_filename)
            return -1;
        out->block[at++] = tag;
        if (tag == isc_dpb_user_name || tag == isc_dpb_password || tag == isc_dpb_sql_role_name) {
            char text[1024];
            const int bytes = ansi_to_utf8(value, item_length, text, (int)sizeof text);
            if (bytes < 0 || bytes > 255)
                return -1;
            out->block[at++] = (char)bytes;
            memcpy(out->block + at, text, bytes);
            at += bytes;
        } else {
            out->block[at++] = (char)item_length;
            memcpy(out->block + at, value, item_length);
            at += item_length;
        }
        i += 2 + item_length;
    }
    out->block[at++] = isc_dpb_utf8_filename;
    out->block[at++] = 0;
    out->block_length = (short)at;
    return 0;
}

ISC_STATUS ISC_EXPORT client_isc_attach_database(ISC_STATUS *status, short name_length, const ISC_SCHAR *name,
                                                 isc_db_handle *database, short block_length, const ISC_SCHAR *block)
{
    struct utf8_attachment utf8;
    if (to_utf8(name_length, name, block_length, block, &utf8) != 0)
        return forward_isc_attach_database(status, name_length, name, database, block_length, block);
    return forward_isc_attach_database(status, utf8.name_length, utf8.name, database, utf8.block_length, utf8.block);
}

ISC_STATUS ISC_EXPORT client_isc_create_database(ISC_STATUS *status, short name_length, const ISC_SCHAR *name,
                                                 isc_db_handle *database, short block_length, const ISC_SCHAR *block,
                                                 short type)
{
    struct utf8_attachment utf8;
    if (to_utf8(name_length, name, block_length, block, &utf8) != 0)
        return forward_isc_create_database(status, name_length, name, database, block_length, block, type);
    return forward_isc_create_database(status, utf8.name_length, utf8.name, database, utf8.block_length, utf8.block,
                                       type);
}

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
