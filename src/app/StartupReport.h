#pragma once
// Start-up timing for measurements: kept apart from the window so that a bare
// comparison program can report the same way without the console.
class QWidget;

// With ZORVDESK_REPORT_STARTUP=1 in the environment, prints to stderr how long
// after the process started the window was first exposed, once.
void ReportFirstExposure(QWidget* window);
