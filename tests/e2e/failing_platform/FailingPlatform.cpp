// A platform plugin for the start-up tests that fails the way a broken toolkit or driver does
// while the toolkit starts: it says one line on stderr and then aborts, or crashes on a bad
// memory access, as KUMBRY_TEST_FAILURE says ("abort", the default, or "crash").
#include <QObject>
#include <QtPlugin>

#include <cstdio>
#include <cstdlib>
#include <cstring>

class FailingPlatform : public QObject {
    Q_OBJECT
    // The toolkit's interface for platform plugins: it creates the plugin's object, and this
    // one fails right there, before it could make any platform.
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "failing.json")

public:
    FailingPlatform() {
        const char* how = std::getenv("KUMBRY_TEST_FAILURE");
        const bool crash = how && std::strcmp(how, "crash") == 0;
        std::fprintf(stderr, "failing platform: %s now\n", crash ? "crashing" : "aborting");
        std::fflush(stderr);
        if (crash) {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }
        std::abort();
    }
};

#include "FailingPlatform.moc"
