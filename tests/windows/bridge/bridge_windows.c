/* The Windows half of the test bridge: a client library whose every call packs its arguments and
 * runs the same call of the Linux client in the Linux half (bridge_unix.c), in this thread. */
#include "calls.h"

#include <windows.h>
#include <winternl.h>

#include <limits.h>
#include <string.h>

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

/* The two calls that name a database are written out below, around these forwarders. */
#define isc_attach_database forward_isc_attach_database
#define isc_create_database forward_isc_create_database
#define BRIDGE_FORWARD(name, result_type, count, ...)                  \
    result_type ISC_EXPORT name(PARAMS_##count(__VA_ARGS__))           \
    {                                                                  \
        struct bridge_call call = {{SLOTS_##count}, 0};                \
        __wine_unix_call(linux_half, BRIDGE_##name, &call);            \
        return (result_type)call.result;                               \
    }
BRIDGE_CALLS(BRIDGE_FORWARD)
#undef BRIDGE_FORWARD
#undef isc_attach_database
#undef isc_create_database

/* A client on Windows reads the file name, the user name and the password in the ANSI code page
 * and sends them on in UTF-8, telling the server so (isc_dpb_utf8_filename); the Linux client
 * would read them in its locale's character set instead. So they are converted here, and a text
 * the code page cannot hold fails as it does there. Returns the length, -1 on failure. */
static int ansi_to_utf8(const char *text, int length, char *out, int room)
{
    WCHAR wide[2048];
    if (length == 0)
        return 0;
    const int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, length, wide, 2048);
    if (count == 0)
        return -1;
    const int written = WideCharToMultiByte(CP_UTF8, 0, wide, count, out, room, NULL, NULL);
    return written == 0 ? -1 : written;
}

static ISC_STATUS untranslatable(ISC_STATUS *status)
{
    const ISC_STATUS vector[] = {isc_arg_gds, isc_bad_conn_str, isc_arg_gds, isc_transliteration_failed,
                                 isc_arg_end};
    for (unsigned i = 0; i < sizeof vector / sizeof *vector; ++i)
        status[i] = vector[i];
    return status[1];
}

/* The parameter block with its strings in UTF-8 and the item that says so; -1 when a string
 * does not convert or the block is malformed. */
static int utf8_block(const char *block, short length, char *out, int room)
{
    if (length <= 0)
        return -1;
    int used = 0;
    out[used++] = block[0];
    for (int i = 1; i < length;) {
        if (i + 1 >= length || i + 2 + (unsigned char)block[i + 1] > length || used + 2 > room)
            return -1;
        const unsigned char item = (unsigned char)block[i];
        const int size = (unsigned char)block[i + 1];
        const char *value = block + i + 2;
        out[used] = (char)item;
        if (item == isc_dpb_user_name || item == isc_dpb_password || item == isc_dpb_sql_role_name) {
            const int converted = ansi_to_utf8(value, size, out + used + 2, room - used - 2);
            if (converted < 0 || converted > 255)
                return -1;
            out[used + 1] = (char)converted;
            used += 2 + converted;
        } else {
            if (used + 2 + size > room)
                return -1;
            out[used + 1] = (char)size;
            memcpy(out + used + 2, value, (size_t)size);
            used += 2 + size;
        }
        i += 2 + size;
    }
    if (used + 2 > room)
        return -1;
    out[used++] = (char)isc_dpb_utf8_filename;
    out[used++] = 0;
    return used;
}

/* What both calls do before the Linux client sees them; 0 when it may. */
static ISC_STATUS utf8_names(ISC_STATUS *status, short name_length, const ISC_SCHAR *name, char *utf8_name,
                             int *utf8_name_length, short block_length, const ISC_SCHAR *block, char *utf8_block_out,
                             int *utf8_block_length)
{
    const int length = name_length ? name_length : (int)strlen(name);
    *utf8_name_length = ansi_to_utf8(name, length, utf8_name, 4 * 2048);
    *utf8_block_length = utf8_block(block, block_length, utf8_block_out, 4096);
    if (*utf8_name_length < 0 || *utf8_block_length < 0 || *utf8_name_length > SHRT_MAX)
        return untranslatable(status);
    return 0;
}

ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS *status, short name_length, const ISC_SCHAR *name,
                                          isc_db_handle *handle, short block_length, const ISC_SCHAR *block)
{
    char utf8_name[4 * 2048], utf8_dpb[4096];
    int utf8_name_length, utf8_dpb_length;
    if (utf8_names(status, name_length, name, utf8_name, &utf8_name_length, block_length, block, utf8_dpb,
                   &utf8_dpb_length))
        return status[1];
    return forward_isc_attach_database(status, (short)utf8_name_length, utf8_name, handle, (short)utf8_dpb_length,
                                       utf8_dpb);
}

ISC_STATUS ISC_EXPORT isc_create_database(ISC_STATUS *status, short name_length, const ISC_SCHAR *name,
                                          isc_db_handle *handle, short block_length, const ISC_SCHAR *block,
                                          short type)
{
    char utf8_name[4 * 2048], utf8_dpb[4096];
    int utf8_name_length, utf8_dpb_length;
    if (utf8_names(status, name_length, name, utf8_name, &utf8_name_length, block_length, block, utf8_dpb,
                   &utf8_dpb_length))
        return status[1];
    return forward_isc_create_database(status, (short)utf8_name_length, utf8_name, handle, (short)utf8_dpb_length,
                                       utf8_dpb, type);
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
