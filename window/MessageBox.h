#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// The one kind of message box the quiz shows: modal to its owner, titled "tamlo", with the
// warning icon and a single OK button. The box is built once and shown again for each message,
// so a verdict appears without the cost of building a dialog.
class MessageBox {
public:
    explicit MessageBox(QWidget& owner);

    // Shows the prompt and returns once the box is closed: by OK, Enter, Escape or the close box.
    void show(const QString& prompt);
    // Builds the box ahead of its first use.
    void prepare();

private:
    QWidget& owner;
    QMessageBox* box = nullptr;
};
