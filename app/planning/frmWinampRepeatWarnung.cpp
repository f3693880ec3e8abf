#include "planning/frmWinampRepeatWarnung.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace {

// Any exception from reading the option is swallowed and yields an empty string, so IstFaellig
// never throws.
QString Option28()
{
    try {
        return basTools::HoleOption(28);
    } catch (...) {
        return {};
    }
}

} // namespace

// The value is rounded before the comparison: 1.4 counts as 1 (not due), while 1.6 rounds to 2
// (due).
bool frmWinampRepeatWarnung::IstFaellig() { return std::lround(basTools::Val(Option28())) != 1; }

frmWinampRepeatWarnung::frmWinampRepeatWarnung(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      bild_(new QLabel(this)),
      lblInfo_(new QLabel(this)),
      check1_(new QCheckBox(this)),
      lblZeigenAnAus_(new QLabel(this)),
      okButton_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmWinampRepeatWarnung"));
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    check1_->setObjectName(QStringLiteral("Check1"));
    lblZeigenAnAus_->setObjectName(QStringLiteral("lblZeigenAnAus"));
    okButton_->setObjectName(QStringLiteral("OKButton"));
    setFixedSize(6015 / 15, 1650 / 15 + 20);
    setWindowIcon(QApplication::windowIcon());
    bild_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    bild_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblInfo_->setWordWrap(true);
    lblInfo_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblZeigenAnAus_->setBuddy(check1_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(bild_, 0, 0, 2, 1);
    layout->addWidget(lblInfo_, 0, 1, 1, 3);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(check1_);
    zeile->addWidget(lblZeigenAnAus_, 1);
    layout->addLayout(zeile, 1, 1, 1, 2);
    layout->addWidget(okButton_, 1, 3);

    if (basGlobal::EntwicklerModus)
        basTools::ErfasseFormTexte(this);
    // strings_ must be filled before the setText calls below read it: index 2 is the title suffix,
    // 1 the info text and 0 the box label.
    basTools::SetzeFormTexte(this, strings_);
    setWindowTitle(QApplication::applicationName() + strings_.value(2));
    lblInfo_->setText(strings_.value(1));
    lblZeigenAnAus_->setText(strings_.value(0));
    // Ticked exactly when the notice is not due.
    check1_->setChecked(!IstFaellig());
    // Each click is stored at once.
    connect(check1_, &QCheckBox::clicked, this, [](bool an) { basTools::SetzeOption(28, an ? 1 : 0); });
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}
