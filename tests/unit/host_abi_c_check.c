/* Compiled as C only: the boundary header must stay plain C, as a host written in C includes it. */
#include "glyphdeck/host_abi.h"

#include <stddef.h>

static const char16_t kEmpty[] = {0};

static int releaseNothing(void* text) {
    (void)text;
    return 1;
}

static const char16_t* answerEmpty(const HostMessage* message, AnswerFreeFn* outFree) {
    (void)message;
    *outFree = releaseNothing;
    return kEmpty;
}

/* A host's start-up, as far as the types go; never called. */
int glyphdeckHostAbiCheck(void) {
    HostInterface host = {NULL, answerEmpty, NULL, NULL, NULL};
    HostMessage message = {0};
    AnswerFreeFn release = NULL;
    message.version = 4;
    message.flag1 = 1;
    if (initialize(kEmpty, &host) != 0)
        return 1;
    (void)processMessage(&message, &release);
    return finalize(kEmpty);
}
