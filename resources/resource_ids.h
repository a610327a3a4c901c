/* Numbers of the library's resources and of the traceback dialog's
 * controls; the dialog itself is the resource named IDD_TRACEDLG. */
#ifndef BROX_RESOURCE_IDS_H
#define BROX_RESOURCE_IDS_H

#define IDC_SAVE_AS 1
#define IDC_CLOSE 2
#define IDC_ICON 401
#define IDC_TRACEBACK 402
#define IDC_DETAILS 403
#define IDC_SHORT_MESSAGE 404
#define IDC_TITLE 405
#define IDI_TRACEBACK 406

#endif
