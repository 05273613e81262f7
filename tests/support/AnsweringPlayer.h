#pragma once

#include "CTallisDlg.h"
#include "PlayerWindowView.h"

#include <memory>
#include <vector>

// The real player window with its folder dialog and warning boxes answered by the test: the
// folder dialog gives `folderAnswer` (or, with `realFolderDialog`, the real dialog while no answer
// is set) and warnings are recorded instead of waiting for a click (unless `realWarnings`).
class AnsweringPlayer : public CTallisDlg {
public:
    using CTallisDlg::CTallisDlg;
    QString folderAnswer;
    bool realFolderDialog = false;
    bool realWarnings = false;
    std::vector<TextTables::Msg> warnings;

protected:
    std::unique_ptr<PlayerWindowView> makeView(const PlayerWindowView::Parts &parts) override
    {
        return std::make_unique<View>(parts, *this);
    }

private:
    class View : public PlayerWindowView {
    public:
        View(const Parts &parts, AnsweringPlayer &player) : PlayerWindowView(parts), m_player(player) {}
        void warn(TextTables::Msg message) override
        {
            if (m_player.realWarnings)
                PlayerWindowView::warn(message);
            else
                m_player.warnings.push_back(message);
        }
        QString chooseFolder(const QString &title, const QString &last) override
        {
            if (m_player.folderAnswer.isEmpty() && m_player.realFolderDialog)
                return PlayerWindowView::chooseFolder(title, last);
            return m_player.folderAnswer;
        }

    private:
        AnsweringPlayer &m_player;
    };
};
