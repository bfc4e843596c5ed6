#pragma once
// The editor's own resource, control and command ids.

#include "platform/window/AfxRes.h"

inline constexpr int IDR_MAINFRAME = 2;
inline constexpr int IDI_LOGIN = 3;

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_SET_PASSWORD = 103;
inline constexpr int IDD_ENTER_PASSWORD = 104;
inline constexpr int IDD_DEFAULT_PASSWORD = 105;
inline constexpr int IDD_LOGIN_STATUS = 106;

inline constexpr int IDC_USERNAME = 101;
inline constexpr int IDC_VERIFY = 102;
inline constexpr int IDC_PASSWORD = 103;

inline constexpr int ID_SET_PASSWORD = 32768;
inline constexpr int ID_STRONG_ENCRYPTION = 32769;

// Document-type string: window title, document name, type name, filter
// name, filter extension.
inline constexpr const char* IDR_MAINFRAME_DOCSTRING =
    "QUORVANE Windows Application\nUntitled\nQUORVA Document\nQUORVA Files (*.qvn)\n.qvn";
