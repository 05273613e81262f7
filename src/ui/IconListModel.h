#pragma once

#include <QAbstractListModel>

#include <functional>
#include <unordered_map>
#include <vector>

// The lines of a CIconListBox. Either entries added one by one, or a count with a function
// that makes a line's text when the view asks for it: a list of a million lines then holds
// no string per line. Each line's data value (Qt::UserRole) is 0 unless set. UI thread only.
class IconListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using TextOf = std::function<QString(int row)>;

    explicit IconListModel(QObject *parent = nullptr);

    // `count` lines made by `text`, tool tips by `tip` (may be empty); every data value 0.
    void setLines(int count, TextOf text, TextOf tip = {});
    int addEntry(const QString &text, int dataValue);
    void clear();
    int count() const { return m_count; }
    QString text(int row) const;
    int value(int row) const;
    void setValue(int row, int value);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_count = 0;
    TextOf m_text;
    TextOf m_tip;
    std::vector<QString> m_entries;         // lines added one by one
    std::unordered_map<int, int> m_values;  // rows whose data value is not 0
};
