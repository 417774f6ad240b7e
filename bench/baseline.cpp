// The toolkit's floor for a window with text: one fixed 723x508 window holding a single label,
// with the same application font as kumbry. bench/run measures it beside kumbry.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Кумбры"));
    window.setFixedSize(723, 508);
    auto* label = new QLabel(QStringLiteral("Введи отгадку ребуса....и нажми Enter"), &window);
    label->setGeometry(360, 344, 233, 25);
    window.show();
    return QApplication::exec();
}
