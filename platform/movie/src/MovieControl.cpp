/*
 * Maps lower-case movie file names to widget factories and swaps the shown widget on LoadMovie.
 * Each widget's FSCommand is forwarded as the control's own, and SetVariable values are stored and
 * passed to the current widget.
 */
#include "movie/MovieControl.h"

#include "MovieWidget.h"
#include "SplashMovie.h"

#include <QFileInfo>
#include <QStackedLayout>

namespace movie {

namespace {

// A function-local static, so registrations made from other files' static initialisers find the
// map already built.
QMap<QString, MovieFactory>& Registry()
{
    static QMap<QString, MovieFactory> registry = {
        {QStringLiteral("zq-splash.swf"), [](QWidget* parent) -> MovieWidget* { return new SplashMovie(parent); }},
    };
    return registry;
}

} // namespace

MovieControl::MovieControl(QWidget* parent) : QWidget(parent), layout_(new QStackedLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
}

void MovieControl::RegisterMovie(const QString& fileName, MovieFactory factory)
{
    Registry()[fileName.toLower()] = std::move(factory);
}

void MovieControl::LoadMovie(int layer, const QString& file)
{
    if (layer != 0)
        return;
    if (current_) {
        layout_->removeWidget(current_);
        // deleteLater defers the delete, so LoadMovie may be called from a slot run by the old
        // widget's own signal.
        current_->deleteLater();
        current_ = nullptr;
    }
    movie_ = file;
    variables_.clear();
    const QString key = QFileInfo(file).fileName().toLower();
    const auto it = Registry().constFind(key);
    current_ = it != Registry().constEnd() ? (*it)(this) : new VariablesMovie(this);
    connect(current_, &MovieWidget::FSCommand, this, &MovieControl::FSCommand);
    layout_->addWidget(current_);
    layout_->setCurrentWidget(current_);
}

void MovieControl::SetVariable(const QString& name, const QString& value)
{
    variables_[name] = value;
    if (current_)
        current_->SetVariable(name, value);
}

} // namespace movie
