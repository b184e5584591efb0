/* Attaches through fbclient.dll, says so, waits for a console Ctrl+C (at most 10 s), then drops
 * the database: "kept" when the attachment outlived the Ctrl+C. Driven by ctrl-c-check. */
#include <windows.h>

#include <ibase.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Written on the thread Windows creates for the console handler and polled by main, hence volatile
   and the interlocked increment. */
static volatile LONG events;

static BOOL WINAPI on_console_event(DWORD type)
{
    (void)type;
    InterlockedIncrement(&events);
    /* TRUE marks the event handled, so the default handler, which would end the process, is not
       reached. */
    return TRUE;
}

int main(int argc, char **argv)
{
    const char *password = getenv("FIXUP_TEST_SYSDBA_PASSWORD");
    /* The cap keeps the password's length in one byte and the block in bounds: 11 other bytes +
       200 = 211 of 256. */
    if (argc != 2 || !password || strlen(password) > 200) {
        fprintf(stderr, "usage: FIXUP_TEST_SYSDBA_PASSWORD=... ctrl_c_probe HOST/PORT:PATH\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(L"fbclient.dll");
    if (!library) {
        printf("no client library: %lu\n", GetLastError());
        return 1;
    }
    __typeof__(&isc_create_database) create = (void *)GetProcAddress(library, "isc_create_database");
    __typeof__(&isc_drop_database) drop = (void *)GetProcAddress(library, "isc_drop_database");
    __typeof__(&fb_interpret) interpret = (void *)GetProcAddress(library, "fb_interpret");
    /* Handlers run last-registered first, so this one precedes any registered while the library
       was loading. */
    SetConsoleCtrlHandler(on_console_event, TRUE);

    char block[256];
    int at = 0;
    block[at++] = isc_dpb_version1;
    /* Each entry is a tag, a length byte and the unterminated value. */
    block[at++] = isc_dpb_user_name;
    block[at++] = 6;
    memcpy(block + at, "sysdba", 6);
    at += 6;
    block[at++] = isc_dpb_password;
    block[at++] = (char)strlen(password);
    memcpy(block + at, password, strlen(password));
    at += (int)strlen(password);

    ISC_STATUS_ARRAY status;
    isc_db_handle database = 0;
    char text[512];
    const ISC_STATUS *vector = status;
    /* The comma drops the return value; a nonzero status[1] means failure. */
    if (create(status, 0, argv[1], &database, (short)at, block, 0), status[1]) {
        while (interpret(text, sizeof text, &vector))
            printf("create: %s\n", text);
        return 1;
    }
    printf("attached\n");
    /* Piped stdout is buffered, so without the flush the driver would not see this line before the
       wait. */
    fflush(stdout);
    /* 100 sleeps of 100 ms; on timeout the drop still runs and the count prints 0. */
    for (int i = 0; i < 100 && !events; ++i)
        Sleep(100);
    printf("console events: %ld\n", events);
    if (drop(status, &database), status[1]) {
        /* vector still points at the start of status, since the earlier loop runs only on the path
           that returns. */
        while (interpret(text, sizeof text, &vector))
            printf("drop: %s\n", text);
        return 1;
    }
    printf("kept\n");
    return 0;
}
