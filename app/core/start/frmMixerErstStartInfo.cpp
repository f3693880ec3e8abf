#include "core/start/frmMixerErstStartInfo.h"

#include "core/texts/Sprachtexte.h"
#include "core/basTools.h"
#include "core/dialogs/frmBilder.h"

#include "common/FuelleParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cmath>

frmMixerErstStartInfo::frmMixerErstStartInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      bild_(new QLabel(this)),
      info_(new QLabel(this)),
      check1_(new QCheckBox(this)),
      zeigen_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    // The dialog's object name is also the language module that LadeStrings reads below.
    setObjectName(QStringLiteral("frmMixerErstStartInfo"));
    bild_->setObjectName(QStringLiteral("Image1"));
    info_->setObjectName(QStringLiteral("lblInfo"));
    check1_->setObjectName(QStringLiteral("Check1"));
    zeigen_->setObjectName(QStringLiteral("lblZeigenAnAus"));
    ok_->setObjectName(QStringLiteral("OKButton"));
    // 6015 / 15 and 3165 / 15 give a fixed 401 by 211 pixels.
    setFixedSize(6015 / 15, 3165 / 15);

    bild_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    bild_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    zeigen_->setBuddy(check1_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(bild_, 0, 0);
    layout->addWidget(info_, 0, 1, 1, 3);
    layout->addWidget(check1_, 1, 0, Qt::AlignLeft);
    layout->addWidget(zeigen_, 1, 1);
    layout->addWidget(ok_, 1, 3, Qt::AlignRight);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);
    frmBilder::Instanz().MachBalkenKachel(this);

    QStringList texte;
    try {
        Sprachtexte::LadeStrings(objectName(), texte);
    } catch (...) {
    }
    // Pads to three entries, so a failed or short load yields empty texts instead of an
    // out-of-range at().
    texte.resize(3);
    setWindowTitle(QApplication::applicationName() + texte.at(2));
    // The text's parameter is filled with "\r", then every "\r" becomes a real line break.
    info_->setText(FuelleParameter(texte.at(1), QStringList{QStringLiteral("\r")}).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    zeigen_->setText(texte.at(0));

    // Rounded, so "1" or "1.0" ticks the box; empty or any other value leaves it unticked.
    check1_->setChecked(std::lround(basTools::Val(basTools::HoleOption(29))) == 1);
    connect(check1_, &QCheckBox::clicked, this,
            [](bool an) { basTools::SetzeOption(29, an ? QStringLiteral("1") : QStringLiteral("0")); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    ok_->setDefault(true);
}
