#pragma once
// The program's own message box: any button captions (up to four), one of four icons, sized to
// its text and captions; the default button gets the focus 200 ms after the box appears.
// Lengths are laid out in twips (15 per pixel), as the box was designed.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* owner = nullptr);

    // Lays the box out; false (and nothing else) for an empty text. Icon types: below 1 none,
    // 1 information, 2 question, 3 warning, 4 stop; above 4 throws std::invalid_argument.
    // Without captions the box has one "OK" button; captions after the fourth are ignored.
    bool init(const QString& text, const QString& title, int type,
              const std::optional<QStringList>& buttons, int defaultButton);

    // The number of the pressed button; -1 when none was pressed (Esc, the close box).
    int RetBut() const { return retBut_; }

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QPushButton* Button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    QLabel* Meldung() const { return lblMeldung_; }
    QLabel* Symbol() const { return imgTyp_; }
    // The button width and the window size in twips, as the layout computed them.
    int ButtonBreiteTwips() const { return buttonBreite_; }
    int BreiteTwips() const { return breite_; }
    int HoeheTwips() const { return hoehe_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Timer1_Timer();
    QPushButton* NeuerButton(int index);

    QLabel* imgTyp_;
    QLabel* lblMeldung_;
    QTimer* timer1_;
    std::vector<QPushButton*> buttons_;
    int retBut_ = -1;
    int default_ = -1;
    int buttonBreite_ = 0;
    int breite_ = 5340;
    int hoehe_ = 1710;
};

namespace basTools {

// Shows the box modally and returns the pressed button's number: 0 for the first, -1 when the
// text is empty (nothing is shown) or the box was closed without a button. Callers treat -1 as
// cancel. `owner` defaults to the active window.
int ZeigeMsgBox(const QString& text, const QString& title, int type,
                const std::optional<QStringList>& buttons = std::nullopt, int defaultButton = -1,
                QWidget* owner = nullptr);

// Tests see what would be shown: the target gets the arguments and returns the button.
using MsgBoxZiel = std::function<int(const QString& text, const QString& title, int type,
                                     const std::optional<QStringList>& buttons, int defaultButton)>;
void SetzeMsgBoxZiel(MsgBoxZiel ziel);   // an empty target shows the box again

} // namespace basTools
