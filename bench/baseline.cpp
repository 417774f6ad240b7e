// The toolkit's floor for a window with text: one fixed 723x508 window holding a single label,
// with the same application font as kumbry. bench/run measures it beside kumbry. With
// --line-edit it holds one line edit instead, where kumbry has its answer field: the floor for a
// key typed into a field.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Кумбры"));
    window.setFixedSize(723, 508);
    if (argc > 1 && std::strcmp(argv[1], "--line-edit") == 0) {
        auto* field = new QLineEdit(&window);
        field->setAlignment(Qt::AlignCenter);
        field->setGeometry(352, 392, 249, 33);
    } else {
        auto* label = new QLabel(QStringLiteral("Введи отгадку ребуса....и нажми Enter"), &window);
        label->setGeometry(360, 344, 233, 25);
    }
    window.show();
    return QApplication::exec();
}
