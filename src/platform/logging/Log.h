#pragma once

#include <QLoggingCategory>

// The application's log categories, named "<subsystem>.<category>". Default
// level is info. Never log tokens, passwords, codes or the captured text and
// window titles of private applications.
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // kr.kavrosil.dravin.mac.dravin
Q_DECLARE_LOGGING_CATEGORY(lcAuth)     // kr.kavrosil.dravin.auth
Q_DECLARE_LOGGING_CATEGORY(lcAccount)  // kr.kavrosil.dravin.account
Q_DECLARE_LOGGING_CATEGORY(lcSync)     // kr.kavrosil.dravin.sync
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)  // kr.kavrosil.dravin.analytics
// The GUI thread's event loop (LoopWatch): its debug output is off unless
// asked for.
Q_DECLARE_LOGGING_CATEGORY(lcEventLoop)  // kr.kavrosil.dravin.eventloop
