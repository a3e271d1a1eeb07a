/* A host written in C and linked with the installed library: it starts the panel, routes a message the
 * panel does not serve and stops it. Exits 0 when the panel answered and called back as it must. */
#include <glyphdeck/host_abi.h>

#include <stdatomic.h>
#include <stdio.h>

/* The panel's worker calls back from a thread of its own. */
static atomic_int localeRequests;
static atomic_int unservedMessageWarnings;

static int sameText(const char16_t* text, const char16_t* expected) {
    if (text == NULL)
        return 0;
    while (*text != 0 && *text == *expected) {
        ++text;
        ++expected;
    }
    return *text == *expected;
}

static const char16_t* hostSend(const HostMessage* message, AnswerFreeFn* outFree) {
    (void)outFree;
    if (sameText(message->messageName, u"GetLocaleForApplet"))
        atomic_fetch_add(&localeRequests, 1);
    return NULL;
}

static void hostLog(int level, const char16_t* module, const char16_t* tag, const char16_t* text3,
                    const char16_t* functionName, const char16_t* format, ...) {
    (void)level;
    (void)module;
    (void)text3;
    (void)format;
    if (sameText(tag, u"AppletMessageManager") && sameText(functionName, u"MethodNotFound"))
        atomic_fetch_add(&unservedMessageWarnings, 1);
}

int main(void) {
    static const char16_t kArguments[] =
        u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID>"
        u"<appletInstanceID>Glyphdeck_BL_1</appletInstanceID></CommandLineArguments>";
    const HostInterface host = {NULL, hostSend, hostLog, NULL, NULL};
    if (initialize(kArguments, &host) != 0) {
        fprintf(stderr, "c_host: initialize failed\n");
        return 1;
    }

    HostMessage message = {0};
    message.version = 4;
    message.receiverType = u"Applet";
    message.receiverId = u"Glyphdeck_BL";
    message.receiverVersion = u"";
    message.receiverInstanceId = u"";
    message.senderId = u"Glyphdeck_UI";
    message.senderVersion = u"";
    message.senderInstanceId = u"";
    message.messageName = u"Bogus";
    message.payload = u"<request id=\"1\"/>";
    message.extraText = u"";
    AnswerFreeFn release = NULL;
    const char16_t* answer = processMessage(&message, &release);
    const int answeredEmpty = answer != NULL && answer[0] == 0;
    if (release != NULL)
        release((void*)answer);

    if (finalize(u"c host closing") != 0) {
        fprintf(stderr, "c_host: finalize failed\n");
        return 1;
    }
    const int locale = atomic_load(&localeRequests);
    const int warnings = atomic_load(&unservedMessageWarnings);
    printf("c_host: empty answer %d, locale requests %d, unserved-message warnings %d\n", answeredEmpty,
           locale, warnings);
    return answeredEmpty && locale == 1 && warnings == 1 ? 0 : 1;
}
