// The plain-Qt way of doing what the client does at start and at rest, for bench/client-cpu.sh to compare with:
// a bare frameless translucent window of the client's size and place, shown at once, whose bottom band scrolls a
// text by one pixel every 20 ms the way a plain Qt widget would (update, paintEvent, drawText).
// Usage: qt_peer [text]

#include <QApplication>
#include <QBasicTimer>
#include <QFont>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

namespace {

class PeerWindow : public QWidget {
 public:
  explicit PeerWindow(QString text) : text_(std::move(text)) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(50, 50, 494, 441);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    setFont(font);
    timer_.start(20, this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(255, 255, 255, 250));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QColor(0, 0, 0, 210));
    painter.setClipRect(kBand);
    painter.drawText(QRect(left_, kBand.y(), 512, kBand.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    --left_;
    if (left_ == -512) left_ = 512;
    update(kBand);
  }

 private:
  static constexpr QRect kBand{7, 408, 480, 25};
  QString text_;
  int left_ = 5;
  QBasicTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  PeerWindow window(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("公告："));
  window.show();
  return application.exec();
}
