/*
 * Draws the splash picture and turns the variable "Daten" into the text lines shown at its foot.
 * SetVariable rebuilds lines_ from scratch on each call and requests a repaint, and paintEvent
 * only reads lines_. A left click is passed on as the command "Geklickt".
 */
#include "SplashMovie.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace movie {

SplashMovie::SplashMovie(QWidget* parent) : MovieWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void SplashMovie::SetVariable(const QString& name, const QString& value)
{
    // Other variable names are ignored and leave the current lines as they are.
    if (name != QLatin1String("Daten"))
        return;
    lines_.clear();
    for (const QString& entry : value.split(QStringLiteral("|~|"))) {
        if (entry.isEmpty())
            continue;
        // A colon at position 0 also gives an empty key, so ":x" is kept whole. Only the value is
        // trimmed; the key keeps any spaces.
        const int colon = entry.indexOf(QLatin1Char(':'));
        const QString key = colon < 0 ? QString() : entry.left(colon);
        const QString wert = colon < 0 ? entry : entry.mid(colon + 1).trimmed();
        if (key.isEmpty())
            lines_ << entry;
        else if (key == QLatin1String("Version"))
            lines_ << QStringLiteral("Version ") + wert;
        else if (key == QLatin1String("CompanyName"))
            lines_ << wert;
        else if (key == QLatin1String("Build"))
            // "[build: 31]"
            lines_ << QStringLiteral("Build ") + wert.section(QLatin1Char(':'), -1).remove(QLatin1Char(']')).trimmed();
        else
            lines_ << key + QStringLiteral(": ") + wert;
    }
    update();
}

void SplashMovie::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(24, 40, 86));
    sky.setColorAt(0.7, QColor(46, 78, 140));
    sky.setColorAt(1.0, QColor(236, 134, 32));
    p.fillRect(rect(), sky);

    // A stylised sound wave across the picture.
    QPainterPath wave;
    // The wave's centre sits at 45 % of the height. Its swing is the product of two sines, so it
    // reaches at most height/10. It is sampled every 4 px.
    const int mid = height() * 45 / 100;
    wave.moveTo(0, mid);
    for (int x = 0; x <= width(); x += 4) {
        const double t = x / 22.0;
        wave.lineTo(x, mid + std::sin(t) * std::sin(t / 7.0) * height() / 10.0);
    }
    p.setPen(QPen(QColor(255, 190, 90, 170), 2));
    p.drawPath(wave);

    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2.6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, height() / 10, width(), height() / 4), Qt::AlignCenter, QStringLiteral("Quilvaren"));

    QFont small = font();
    p.setFont(small);
    p.setPen(QColor(245, 245, 245));
    const int lineHeight = p.fontMetrics().height() + 2;
    // The block of lines is stacked upward from the bottom edge: height 300, line height 18 and 3
    // lines start at 234, so the last one ends 12 px above the edge.
    int y = height() - 12 - lineHeight * static_cast<int>(lines_.size());
    for (const QString& line : lines_) {
        p.drawText(QRect(16, y, width() - 32, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

void SplashMovie::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit FSCommand(QStringLiteral("Geklickt"), QString());
}

} // namespace movie
