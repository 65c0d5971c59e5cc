#pragma once

#include <QFileDevice>

#include <QByteArray>
#include <QList>
#include <QString>

namespace dravin {

// Makes `folder` (and what is missing above it) and lets the user alone
// enter it: the analytics files hold the installation's identity.
bool makeUserOnlyFolder(const QString& folder);
// Lets the user alone read and write the open `file`.
void makeUserOnly(QFileDevice& file);

// The events waiting to be sent, in memory and on disk: one small file per
// event, written under a temporary name and renamed, so that a crash or a
// quit loses none and never leaves half an event. Oldest first.
class AnalyticsQueue {
 public:
  struct Entry {
    QString id;  // the file's name
    QByteArray json;
  };

  // Loads what an earlier run left in `folder`; unreadable files are dropped.
  AnalyticsQueue(QString folder, int capacity);

  // Adds an event; when the queue is full the oldest is dropped first.
  void append(const QByteArray& json);
  QList<Entry> head(int count) const;
  // Removes these entries (those already gone are skipped).
  void remove(const QList<Entry>& entries);

  int size() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.isEmpty(); }

 private:
  void load();
  QString nextId();
  QString path(const QString& id) const;
  void removeFile(const QString& id);

  QString folder_;
  int capacity_;
  QList<Entry> entries_;
  quint32 counter_ = 0;
  bool folderMade_ = false;
  bool warnedDisk_ = false;
  bool warnedFull_ = false;
};

}  // namespace dravin
