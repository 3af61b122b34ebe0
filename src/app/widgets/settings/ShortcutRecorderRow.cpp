/*
 * Records a keyboard shortcut for one action inside a settings row. A click on the chip starts
 * recording and takes the focus. While recording, event() takes every key before application
 * shortcuts or Tab navigation can use it. handleKeyEvent turns the first non-modifier press, or
 * the release of a modifier-only combination, into combo text. finish() then emits recorded() with
 * that text. The clear button or a loss of focus ends recording without emitting it, and
 * recordingChanged reports each start and stop. The stored combo itself changes only through
 * setShortcut().
 */
#include "widgets/settings/ShortcutRecorderRow.h"

#include "services/KeyCombo.h"
#include "widgets/common/OutlineIcons.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace pennoxa {

namespace {

bool isSuperKey(int key)
{
    return key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

bool isAltKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_AltGr;
}

// Hyper keys count as modifiers, so pressing one alone keeps waiting, but the release handling
// adds no modifier for them.
bool isModifierKey(int key)
{
    return isSuperKey(key) || isAltKey(key) || key == Qt::Key_Control || key == Qt::Key_Shift
        || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

QFont chipFont(const QFont& base, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    font.setPixelSize(12);
    return font;
}

} // namespace

ShortcutRecorderRow::ShortcutRecorderRow(
    const ShortcutConfig& shortcut, const SettingsLook& look, QWidget* parent)
    : QWidget(parent)
    , shortcut_(shortcut)
    , look_(look)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(sizeHint().height());
    setAccessibleName(shortcut.displayName);
}

QString ShortcutRecorderRow::formatKeyEvent(const QKeyEvent& event)
{
    QList<KeyModifier> modifiers;
    // Modifiers are listed in a fixed order (Super, Control, Alt, Shift), whatever order they were
    // pressed in.
    const Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::MetaModifier) {
        modifiers.append(KeyModifier::super);
    }
    if (held & Qt::ControlModifier) {
        modifiers.append(KeyModifier::control);
    }
    if (held & Qt::AltModifier) {
        modifiers.append(KeyModifier::alt);
    }
    if (held & Qt::ShiftModifier) {
        modifiers.append(KeyModifier::shift);
    }
    // A modifier key pressed on its own is written as the held modifiers alone.
    if (isModifierKey(event.key())) {
        return formatKeyCombo(modifiers);
    }
    QString name = keyLabel(event.key());
    // Shift changes what a key prints ("!" on 1, "+" on =), not which key it is; the name written
    // is the key's own, which the shortcut parser reads back and the key grab finds again. Letters
    // keep the layout's letter.
    const bool shiftedSymbol = (held & Qt::ShiftModifier) && !(name.size() == 1 && name.at(0).isLetter());
    // With Shift held, the 1 key may be reported as "!". The shifted flag sends it to the
    // scan-code lookup, so the combo names the physical key. A label that stringToKey cannot read
    // back takes the same path, and if the scan code maps to no key, the label is kept.
    if (shiftedSymbol || !stringToKey(name)) {
        if (const auto key = physicalKeyFromScanCode(event.nativeScanCode())) {
            name = keyName(*key);
        }
    }
    return formatKeyCombo(modifiers, name);
}

void ShortcutRecorderRow::setShortcut(const ShortcutConfig& shortcut)
{
    // Repaints only when the combo or the name actually differ.
    if (shortcut_.keyCombo != shortcut.keyCombo || shortcut_.displayName != shortcut.displayName) {
        shortcut_ = shortcut;
        update();
    }
}

bool ShortcutRecorderRow::isClearButtonShown() const
{
    // While recording, the clear button cancels. Otherwise it shows only while the mouse is over a
    // row that has a combo.
    return recording_ || (!shortcut_.keyCombo.isEmpty() && hovered_);
}

QString ShortcutRecorderRow::chipText() const
{
    if (recording_) {
        return QStringLiteral("Press keys...");
    }
    return shortcut_.keyCombo.isEmpty() ? QStringLiteral("Record") : shortcut_.keyCombo;
}

QRect ShortcutRecorderRow::clearRect() const
{
    // A 24 px square, 16 px from the right edge and centred vertically.
    return { width() - 16 - 24, (height() - 24) / 2, 24, 24 };
}

QRect ShortcutRecorderRow::chipRect() const
{
    const bool monospaced = !recording_ && !shortcut_.keyCombo.isEmpty();
    const int textWidth = QFontMetrics(chipFont(font(), monospaced)).horizontalAdvance(chipText());
    // In a row 400 by 40 the clear button sits at x 360. A chip text 80 px wide gives a chip 100
    // px wide from x 254 to 354, 6 px left of the button, at y 7.
    const int chipWidth = std::max(64, textWidth + 20);
    return { clearRect().left() - 6 - chipWidth, (height() - 26) / 2, chipWidth, 26 };
}

void ShortcutRecorderRow::startRecording()
{
    // Taking the focus first lets a row that was recording report its end before this one starts.
    setFocus(Qt::MouseFocusReason);
    // Keys from an earlier attempt are forgotten; recordingChanged fires only when recording
    // actually starts.
    pressedKeys_.clear();
    if (!recording_) {
        recording_ = true;
        Q_EMIT recordingChanged(true);
    }
    update();
}

void ShortcutRecorderRow::stopRecording()
{
    pressedKeys_.clear();
    if (recording_) {
        recording_ = false;
        Q_EMIT recordingChanged(false);
    }
    update();
}

void ShortcutRecorderRow::finish(const QString& keyCombo)
{
    // Clearing the focus sends a focus-out that may already stop recording. stopRecording then
    // emits nothing more, since it reports only a change, and recorded() always comes after
    // recording has ended.
    clearFocus();
    stopRecording();
    Q_EMIT recorded(keyCombo);
}

bool ShortcutRecorderRow::handleKeyEvent(QKeyEvent& event)
{
    if (!recording_) {
        return false;
    }
    // Held keys repeat; only the first press and the real release count.
    if (event.isAutoRepeat()) {
        return true;
    }
    const int key = event.key();
    if (event.type() == QEvent::KeyPress) {
        // Every pressed key is kept, modifier or not; the release branch reads only the modifiers
        // among them.
        pressedKeys_.insert(key);
        if (isModifierKey(key)) {
            return true;
        }
        const QString text = formatKeyEvent(event);
        if (!text.isEmpty()) {
            finish(text);
        }
        // A press that formats to empty text leaves recording on.
        return true;
    }
    // Releasing a key while modifiers are held finishes with those modifiers alone; for example,
    // Super pressed and released gives a Super-only combo. If the text is empty, the released key
    // is forgotten and recording goes on.
    if (event.type() == QEvent::KeyRelease && !pressedKeys_.isEmpty()) {
        QList<KeyModifier> modifiers;
        for (const int held : std::as_const(pressedKeys_)) {
            if (isSuperKey(held)) {
                modifiers.append(KeyModifier::super);
            } else if (held == Qt::Key_Control) {
                modifiers.append(KeyModifier::control);
            } else if (isAltKey(held)) {
                modifiers.append(KeyModifier::alt);
            } else if (held == Qt::Key_Shift) {
                modifiers.append(KeyModifier::shift);
            }
        }
        const QString text = formatKeyCombo(modifiers);
        if (!text.isEmpty()) {
            finish(text);
            return true;
        }
        pressedKeys_.remove(key);
    }
    // While recording, every key event is consumed, including the ones ignored above.
    return true;
}

bool ShortcutRecorderRow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No application shortcut or focus move (Tab) may take a key that is being recorded.
        if (recording_) {
            event->accept();
            return true;
        }
        break;
    // Keys are taken here, before QWidget::event, whose own handling would move focus on Tab
    // instead of delivering the key.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (handleKeyEvent(static_cast<QKeyEvent&>(*event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ShortcutRecorderRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // The clear button is tested first. While recording, it cancels and keeps the old combination;
    // otherwise it asks for the shortcut to be removed.
    if (isClearButtonShown() && clearRect().contains(point)) {
        if (recording_) {
            clearFocus();
            stopRecording();
        } else {
            Q_EMIT cleared();
        }
        return;
    }
    if (chipRect().contains(point)) {
        startRecording();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ShortcutRecorderRow::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void ShortcutRecorderRow::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void ShortcutRecorderRow::focusOutEvent(QFocusEvent* event)
{
    // Losing the keyboard ends recording and keeps the old combination.
    if (recording_) {
        stopRecording();
    }
    QWidget::focusOutEvent(event);
}

void ShortcutRecorderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_) {
        painter.fillRect(rect(), look_.hoverFill());
    }
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    painter.setFont(labelFont);
    painter.setPen(look_.text());
    // The name is clipped 8 px short of the chip, so a long name never runs under it.
    painter.drawText(rect().adjusted(16, 0, -(width() - chipRect().left()) - 8, 0),
        Qt::AlignVCenter | Qt::AlignLeft, shortcut_.displayName);

    const QRect chip = chipRect();
    const bool set = !shortcut_.keyCombo.isEmpty();
    QColor fill;
    QPen border(Qt::NoPen);
    QColor textColor;
    // Recording and set chips use the accent, with a stronger fill while recording. An empty chip
    // is translucent grey with muted text, and only a set combo is drawn monospaced.
    if (recording_) {
        fill = look_.accentAt(0.2);
        border = QPen(QColor::fromRgba(look_.accent), 1);
        textColor = QColor::fromRgba(look_.accent);
    } else if (set) {
        fill = look_.accentAt(0.1);
        border = QPen(QColor::fromRgba(look_.accent), 1);
        textColor = QColor::fromRgba(look_.accent);
    } else {
        fill = QColor(0x9E, 0x9E, 0x9E, 40);
        textColor = look_.mutedText();
    }
    painter.setPen(border);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(chipFont(font(), !recording_ && set));
    painter.setPen(textColor);
    painter.drawText(chip, Qt::AlignCenter, chipText());

    if (isClearButtonShown()) {
        outline_icons::paint(painter, QStringLiteral("x"), QRectF(clearRect()), look_.mutedText(), 14);
    }
}

} // namespace pennoxa
