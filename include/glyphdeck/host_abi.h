/* The C boundary between the desktop host and the panel library.
 *
 * The host loads the library, calls initialize() once, processMessage() for every message it routes
 * to the panel and finalize() before it unloads. The library talks back through the send and log
 * functions of HostInterface. Every text is a NUL-terminated UTF-16 string. Plain C: a test compiles
 * this header as C.
 *
 * Threads, the host's side:
 * - The exports may be called from any thread, several at once, also while initialize() runs: a
 *   message routed before initialize() has registered the panel's handlers gets the empty answer of
 *   an unknown name. No export call may still be running when the library is unloaded.
 * - The library's worker thread calls the host's send and log functions while it holds the
 *   library's state lock, which every routed message may need. So a send or log function must never
 *   wait for anything that a thread routing into the library may hold: not a host lock held while
 *   routing, not a main thread that routes while it is waited for. Hand such work over without
 *   waiting for it. On the host's own threads the library calls the host without holding that lock.
 * - A message routed back from inside a send or log call, on the same thread, is served at once like
 *   any other, and its answer comes back before that call returns; the library holds nothing of its
 *   state across a call of the host, so the message may change anything.
 * - "ShuttingDown" and finalize() wait for the worker at most GLYPHDECK_STOP_WAIT_MS (default 1000
 *   ms). Past that they log a warning and return; the worker makes no further call of the host once
 *   the call it is in returns, and unloading the library still waits for it to end. Routed from
 *   inside a call the worker makes, "ShuttingDown" returns at once and the worker ends after it.
 * - Once finalize() has returned the library calls the host only from inside the exports the host
 *   calls: messages routed afterwards are still answered, and the worker does not start again. */
#ifndef GLYPHDECK_HOST_ABI_H
#define GLYPHDECK_HOST_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* Releases an answer text handed over with it. The result is not used. */
typedef int (*AnswerFreeFn)(void* text);

/* The wire record, 104 bytes, identical in both directions. Fields past offset 82 exist only from the
 * version noted; a reader never touches them in an older record. */
typedef struct HostMessage {
    int32_t version;                    /* 0: 4 on every record the library sends */
    const char16_t* receiverType;       /* 8 */
    const char16_t* receiverId;         /* 16 */
    const char16_t* receiverVersion;    /* 24 */
    const char16_t* receiverInstanceId; /* 32 */
    const char16_t* senderId;           /* 40 */
    const char16_t* senderVersion;      /* 48 */
    const char16_t* senderInstanceId;   /* 56 */
    const char16_t* messageName;        /* 64: the dispatch key */
    const char16_t* payload;            /* 72: as a rule an XML text */
    uint8_t flag0;                      /* 80 */
    uint8_t flag1;                      /* 81: 1 on every record the library creates */
    uint8_t flag2;                      /* 82 */
    const char16_t* extraText;          /* 88: from version 2, passed through */
    uint8_t flag3;                      /* 96: from version 2 */
    uint8_t flag4;                      /* 97: from version 3 */
    uint8_t flag5;                      /* 98: from version 3 */
    uint8_t flag6;                      /* 99: from version 4 */
} HostMessage;

/* Same shape as processMessage: returns the receiver's answer or NULL, and may store into *outFree a
 * function that releases the returned text. */
typedef const char16_t* (*HostSendFn)(const HostMessage* message, AnswerFreeFn* outFree);

/* One log line: level, module, tag, text3, functionName, then a printf-style format in which %s takes
 * a UTF-16 text and %d an int, then the format's arguments. */
typedef void (*HostLogFn)(int level, const char16_t* module, const char16_t* tag, const char16_t* text3,
                          const char16_t* functionName, const char16_t* format, ...);

/* What the host hands to initialize(). word0, word3 and word4 are the host's and never read. */
typedef struct HostInterface {
    void* word0;
    HostSendFn send; /* may be NULL: every send then gets the empty answer */
    HostLogFn log;   /* may be NULL: nothing is logged */
    void* word3;
    void* word4;
} HostInterface;

/* Starts the panel. Returns 0, also when either argument is NULL (then nothing happens). */
int initialize(const char16_t* argsXml, const HostInterface* host);

/* Handles one routed message and returns the answer. A heap answer comes with *outFree set to the
 * function that releases it; a static answer ("InvalidArguments", "", a status text) leaves *outFree
 * NULL. A NULL record or text pointer gets "InvalidArguments" and *outFree is left untouched. */
const char16_t* processMessage(const HostMessage* message, AnswerFreeFn* outFree);

/* Stops the worker as "ShuttingDown" does and empties the instance table. The text is only logged.
 * Returns 0. */
int finalize(const char16_t* text);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(HostMessage) == 104, "HostMessage is 104 bytes");
static_assert(offsetof(HostMessage, version) == 0);
static_assert(offsetof(HostMessage, receiverType) == 8);
static_assert(offsetof(HostMessage, receiverId) == 16);
static_assert(offsetof(HostMessage, receiverVersion) == 24);
static_assert(offsetof(HostMessage, receiverInstanceId) == 32);
static_assert(offsetof(HostMessage, senderId) == 40);
static_assert(offsetof(HostMessage, senderVersion) == 48);
static_assert(offsetof(HostMessage, senderInstanceId) == 56);
static_assert(offsetof(HostMessage, messageName) == 64);
static_assert(offsetof(HostMessage, payload) == 72);
static_assert(offsetof(HostMessage, flag0) == 80);
static_assert(offsetof(HostMessage, flag1) == 81);
static_assert(offsetof(HostMessage, flag2) == 82);
static_assert(offsetof(HostMessage, extraText) == 88);
static_assert(offsetof(HostMessage, flag3) == 96);
static_assert(offsetof(HostMessage, flag4) == 97);
static_assert(offsetof(HostMessage, flag5) == 98);
static_assert(offsetof(HostMessage, flag6) == 99);
static_assert(sizeof(HostInterface) == 40, "HostInterface is five words");
#else
_Static_assert(sizeof(HostMessage) == 104, "HostMessage is 104 bytes");
_Static_assert(offsetof(HostMessage, extraText) == 88, "extraText at 88");
_Static_assert(offsetof(HostMessage, flag6) == 99, "flag6 at 99");
#endif

#endif /* GLYPHDECK_HOST_ABI_H */
