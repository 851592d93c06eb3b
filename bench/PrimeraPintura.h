#pragma once
// Ends the process at the first paint of a top-level window of the given
// class, after printing "pintado RSS_KiB WIDTH HEIGHT" for the bench driver.
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

class PrimeraPintura : public QObject {
public:
    explicit PrimeraPintura(const char* clase) : clase_(clase) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && o->inherits(clase_) &&
            static_cast<QWidget*>(o)->isWindow()) {
            const QWidget* w = static_cast<QWidget*>(o);
            long rss = 0;
            QFile f(QStringLiteral("/proc/self/status"));
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& l : f.readAll().split('\n'))
                    if (l.startsWith("VmRSS:")) rss = l.mid(6).trimmed().split(' ').value(0).toLong();
            std::printf("pintado %ld %d %d\n", rss, w->width(), w->height());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    const char* clase_;
};
