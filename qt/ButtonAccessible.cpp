/*
 * Gives screen readers the name, state, key binding and press action of the quiz window's push
 * buttons. The factory at the end picks the buttons and wraps each in an interface that reads the
 * live widget on every call, so nothing is cached here. What the overrides don't answer goes to
 * QAccessibleWidget.
 */
#include "ButtonAccessible.h"

#include <QAbstractButton>
#include <QPushButton>

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

QAbstractButton* ButtonAccessible::button() const {
    // The cast holds because the constructor takes nothing but a QAbstractButton.
    return static_cast<QAbstractButton*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        // Without an explicit name the caption serves, less its mnemonic marks: "&Next" is read as
        // "Next".
        return name.isEmpty() ? button()->text().remove(QLatin1Char('&')) : name;
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State ButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(button())) {
        state.defaultButton = push->isDefault();
    }
    return state;
}

QStringList ButtonAccessible::actionNames() const {
    QStringList names;
    if (widget()->isEnabled()) {
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction()) {
        // Checked again, since the button may have been disabled after the client read
        // actionNames.
        if (widget()->isEnabled()) {
            button()->click();
        }
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList ButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction() && !button()->shortcut().isEmpty()) {
        return {button()->shortcut().toString()};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QAccessibleInterface* accessibleForQuizButton(const QString& className, QObject* object) {
    // Null leaves the object to Qt's other factories; the name match is what makes the cast below
    // valid.
    if (className != QLatin1String("QPushButton") || !object->isWidgetType()) {
        return nullptr;
    }
    auto* button = static_cast<QPushButton*>(object);
    // Only the quiz window's own: a message box's button is the toolkit's as it is.
    const QWidget* window = button->window();
    if (!window || !window->inherits("QuizWindow")) {
        return nullptr;
    }
    return new ButtonAccessible(button);
}
