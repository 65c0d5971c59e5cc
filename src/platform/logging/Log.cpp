/*
 * Defines the log categories the rest of the program writes to, each with info as its lowest
 * enabled level by default.
 */
#include "platform/logging/Log.h"

Q_LOGGING_CATEGORY(lcApp, "kr.kavrosil.dravin.mac.dravin", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuth, "kr.kavrosil.dravin.auth", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccount, "kr.kavrosil.dravin.account", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "kr.kavrosil.dravin.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAnalytics, "kr.kavrosil.dravin.analytics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEventLoop, "kr.kavrosil.dravin.eventloop", QtInfoMsg)
