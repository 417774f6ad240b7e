// render-pictures SRC-DIR OUT-DIR
// Renders every N.svg in SRC-DIR into OUT-DIR/N.jpg (200 x 100) and OUT-DIR/N@2x.jpg (400 x 200).

#include "PictureRenderer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // Rendering needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // This must come before QGuiApplication is constructed, because the constructor picks the
        // platform plugin. A value the user has already set is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Three, because the first argument is the program's own name.
    if (args.size() != 3) {
        err << "usage: render-pictures SRC-DIR OUT-DIR\n";
        return 2;
    }
    const QDir source(args[1]);
    const QDir target(args[2]);
    const QStringList svgs = source.entryList({"*.svg"}, QDir::Files, QDir::Name);
    if (svgs.isEmpty()) {
        err << "render-pictures: no SVG files in " << args[1] << "\n";
        return 1;
    }
    // mkpath also succeeds when the directory already exists, so repeated runs write into the same
    // place.
    if (!QDir().mkpath(target.path())) {
        err << "render-pictures: cannot create " << args[2] << "\n";
        return 1;
    }
    for (const QString& name : svgs) {
        const QString base = name.chopped(4);
        for (const int scale : {1, 2}) {
            const QImage image = pictures::render(source.filePath(name), scale);
            // The first failure ends the whole run; pictures written before it stay in OUT-DIR.
            if (image.isNull()) {
                err << "render-pictures: cannot render " << source.filePath(name) << "\n";
                return 1;
            }
            const QByteArray jpeg = pictures::encodeJpeg(image);
            const QString out = target.filePath(base + (scale == 1 ? "" : "@2x") + ".jpg");
            QFile file(out);
            // The empty check comes first, so a failed encoding does not create or truncate the
            // output file. A short write counts as a failure too.
            if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) ||
                file.write(jpeg) != jpeg.size()) {
                err << "render-pictures: cannot write " << out << "\n";
                return 1;
            }
        }
    }
    return 0;
}
