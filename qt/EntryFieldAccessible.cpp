/*
 * Answers accessibility queries about a line edit by reading and changing the widget itself; the
 * object keeps no text, caret or selection of its own. Reads of the text pass through shownText,
 * so the value, ranges, count and character rectangles agree on what may be read. Word and line
 * searches are left to the toolkit's text interface once the caret offset is resolved. Edits
 * rebuild the whole string and set it on the field. The factory at the end creates these objects
 * by class name.
 */
#include "EntryFieldAccessible.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

EntryFieldAccessible::EntryFieldAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit* EntryFieldAccessible::field() const { return static_cast<QLineEdit*>(widget()); }

// Any echo mode other than Normal yields an empty string, so characterCount is then 0 and
// characterRect finds no character.
QString EntryFieldAccessible::shownText() const {
    return field()->echoMode() == QLineEdit::Normal ? field()->text() : QString();
}

// Each interface base lies at its own address within the object, and a void pointer loses the
// type, so the cast to the exact base must be made here.
void* EntryFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString EntryFieldAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        return shownText();
    }
    return QAccessibleWidget::text(type);
}

// A new value for a read-only field is not set; it goes to the base class like the other kinds of
// text.
void EntryFieldAccessible::setText(QAccessible::Text type, const QString& text) {
    if (type == QAccessible::Value && !field()->isReadOnly()) {
        field()->setText(text);
        return;
    }
    QAccessibleWidget::setText(type, text);
}

QAccessible::State EntryFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = field()->isReadOnly();
    // The same test as in shownText, so a field is announced as a password exactly when its text
    // is withheld.
    state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void EntryFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, index 0. The end is exclusive: three characters
    // selected from offset 2 are reported as 2 and 5. Without a selection both stay 0.
    if (selectionIndex == 0 && field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + field()->selectionLength();
    }
}

int EntryFieldAccessible::selectionCount() const { return field()->hasSelectedText() ? 1 : 0; }

// With room for one selection only, adding one replaces the one there.
void EntryFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void EntryFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        field()->deselect();
    }
}

void EntryFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // The field wants a length, not an end: offsets 2 and 5 become start 2, length 3.
        field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int EntryFieldAccessible::cursorPosition() const { return field()->cursorPosition(); }

void EntryFieldAccessible::setCursorPosition(int position) { field()->setCursorPosition(position); }

// The end is exclusive: 2 to 5 of «монитор» gives «нит». An end past the text is cut to its
// length.
QString EntryFieldAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) {
        return {};
    }
    return shownText().mid(startOffset, endOffset - startOffset);
}

QString EntryFieldAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    // The qualified call reaches the toolkit's version; an unqualified one would come back here
    // without end. That version knows nothing of -2, so the caret is put in first.
    return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundaryType, startOffset,
                                                      endOffset);
}

QString EntryFieldAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundaryType, startOffset,
                                                     endOffset);
}

QString EntryFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundaryType, startOffset,
                                                  endOffset);
}

int EntryFieldAccessible::characterCount() const { return int(shownText().size()); }

// Where a character is drawn, in screen coordinates: the text laid out in the field's contents
// as its alignment places it, while it fits; a text scrolled sideways is measured from the left.
QRect EntryFieldAccessible::characterRect(int offset) const {
    const QString text = shownText();
    if (offset < 0 || offset >= text.size()) {
        return {};
    }
    QLineEdit* edit = field();
    // The field's own style option is filled by a protected method, so the parts needed for the
    // contents rectangle are set here.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit) -
        edit->textMargins();
    const QFontMetrics metrics = edit->fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    int left = contents.left();
    // In contents 200 pixels wide, a text of 80 starts 60 in when centred and 120 in when aligned
    // right.
    if (width < contents.width()) {
        const Qt::Alignment alignment =
            QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
        if (alignment & Qt::AlignHCenter) {
            left += (contents.width() - width) / 2;
        } else if (alignment & Qt::AlignRight) {
            left += contents.width() - width;
        }
    }
    // Measures the whole prefix in one go, so kerning between its letters is counted.
    const int x = left + metrics.horizontalAdvance(text.left(offset));
    const int top = contents.top() + (contents.height() - metrics.height()) / 2;
    const QRect rect(x, top, metrics.horizontalAdvance(text.mid(offset, 1)), metrics.height());
    return QRect(edit->mapToGlobal(rect.topLeft()), rect.size());
}

// Takes screen coordinates, as characterRect returns them; a point outside the field gives -1.
int EntryFieldAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = field()->mapFromGlobal(point);
    return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
}

// The field scrolls to keep its caret in view, so the caret is moved, and it stays at startIndex.
void EntryFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

// The field's text is in one font and one language throughout: one run covers all of it.
QString EntryFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    // An offset equal to the count is accepted, since the caret can stand after the last
    // character: with seven letters 0 to 7 are valid, and 8 gives -1 for both ends.
    if (atCaret(offset) < 0 || atCaret(offset) > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

// Edits a screen reader asks for are made as the toolkit's own line edit makes them: by setting
// the field's text, which the window hears as any other change of it.
void EntryFieldAccessible::deleteText(int startOffset, int endOffset) {
    // The edit is made on a copy; setting it back moves the caret to the end and clears the undo
    // history.
    field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
}

void EntryFieldAccessible::insertText(int offset, const QString& text) {
    field()->setText(field()->text().insert(offset, text));
}

void EntryFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
}

// Returning null lets the toolkit go on to its other factories. The widget check comes before the
// cast, which itself verifies nothing.
QAccessibleInterface* accessibleForEntryField(const QString& className, QObject* object) {
    if (className == QLatin1String("EntryField") && object->isWidgetType()) {
        return new EntryFieldAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}
