#include "CTallisDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

namespace {
// Window geometry per screen-size class: the same row in every class.
constexpr QRect kWindowGeometry[3] = {
    {0, 0, 1024, 600},
    {0, 0, 1024, 600},
    {0, 0, 1024, 600},
};
const QColor kPanel(25, 25, 25);
}  // namespace

CTallisDlg::CTallisDlg(const StartupEnvironment &environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_environment(environment),
      m_texts(1),
      m_tempFiles(StartupEnvironment::tempFolder())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTallisDlg::~CTallisDlg() = default;

void CTallisDlg::initialise(int languageOverride)
{
    setWindowTitle(QString::fromLatin1(StartupEnvironment::kWindowCaption));

    m_texts.setLanguageIndex(languageOverride >= 0 ? languageOverride
                                                   : StartupEnvironment::languageIndexFromEnvironment());

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        m_screenWidth = screen->size().width();
        m_screenHeight = screen->size().height();
    }
    m_screenClass = StartupEnvironment::screenClassFor(m_screenWidth, m_screenHeight);
    const QRect geometry = kWindowGeometry[m_screenClass];
    move(geometry.topLeft());
    setFixedSize(geometry.size());

    m_tempFiles.extractMapFiles(languageIndex());

    m_ini.setPath(m_environment.settingsFilePath());
    m_settings.load(m_ini);
}

bool CTallisDlg::closeCommand()
{
    if (m_closing)
        return true;
    if (!askYesNo(m_texts.text(TextTables::CloseProgram)))
        return false;
    m_closing = true;
    m_settings.writeAtExit(m_ini);
    releaseTemporaryFiles();
    emit shutDown();
    close();
    return true;
}

void CTallisDlg::releaseTemporaryFiles()
{
    m_tempFiles.deleteMapFiles();
    m_tempFiles.deleteReportFiles();
}

bool CTallisDlg::askYesNo(const QString &question)
{
    const auto answer = QMessageBox::question(this, QString::fromLatin1(StartupEnvironment::kWindowCaption),
                                              question, QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void CTallisDlg::closeEvent(QCloseEvent *event)
{
    // A close request from the desktop (keyboard shortcut, task bar) goes through the
    // close command and its question, like the window's own close button.
    if (m_closing || closeCommand())
        event->accept();
    else
        event->ignore();
}

void CTallisDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kPanel);
}
