#include "FormBuilder.h"

#include "EntryField.h"
#include "PictureBox.h"

#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

QString text(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

QWidget* createControl(const ControlRow& row, QWidget& window) {
    switch (row.kind) {
    case ControlKind::PictureBox:
        return new PictureBox(row.picture, &window);
    case ControlKind::EntryField: {
        auto* field = new EntryField(&window);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(text(row.caption), &window);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Button:
        return new QPushButton(text(row.caption), &window);
    }
    return nullptr;
}

} // namespace

QHash<QString, QWidget*> buildForm(QWidget& window, const FormDescription& form) {
    window.setWindowTitle(text(form.caption));
    // Nothing is laid out again on resizing, so the window keeps its size and has no maximise box.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFixedSize(form.clientWidth / twipsPerPixel, form.clientHeight / twipsPerPixel);

    QHash<QString, QWidget*> controls;
    QWidget* previousStop = nullptr;
    for (const ControlRow& row : form.controls) {
        QWidget* control = createControl(row, window);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left / twipsPerPixel, row.top / twipsPerPixel,
                             row.width / twipsPerPixel, row.height / twipsPerPixel);
        controls.insert(control->objectName(), control);
        if (row.accessibleName) {
            control->setAccessibleName(text(row.accessibleName));
        }
        if (row.accessibleDescription) {
            control->setAccessibleDescription(text(row.accessibleDescription));
        }
        if (row.kind == ControlKind::Label) {
            // Labels are drawn on the form itself, beneath every other control.
            control->lower();
        } else {
            if (previousStop) {
                QWidget::setTabOrder(previousStop, control);
            }
            previousStop = control;
        }
    }
    for (const ControlRow& row : form.controls) {
        if (row.labels) {
            auto* label = static_cast<QLabel*>(controls.value(QString::fromLatin1(row.name)));
            QWidget* labelled = controls.value(QString::fromLatin1(row.labels));
            label->setBuddy(labelled);
            // The toolkit names a labelled control by its label's caption; where the label has
            // a name of its own for screen readers, the control is named by that instead.
            if (row.accessibleName && labelled->accessibleName().isEmpty()) {
                labelled->setAccessibleName(label->accessibleName());
            }
        }
    }
    return controls;
}
