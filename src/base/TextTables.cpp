/*
 * Serves the program's interface texts out of one constant table, with a row per message and a
 * column per language. A lookup takes two steps: record() picks the row by the enumerator's value,
 * and entry() picks the column and converts its UTF-8 bytes to a QString; text() in the header
 * chains the two with the stored language index. The column step checks its range, since the
 * language index is a plain int that setLanguageIndex stores unchecked. The table is built from
 * literals and never changes, so lookups need no locking and no set-up call.
 */
#include "TextTables.h"

#include <iterator>

namespace {
// Wording, spacing and spelling are the program's own and are kept exactly.
// clang-format off
const TextTables::Record kRecords[] = {
    {u8"드라이브 선택", u8"Select Drive", u8"Select Drive", u8"选择硬盘", u8""},  // SelectDrive
    {u8"폴더열기", u8"Open", u8"Open", u8"打开文件", u8""},  // Open
    {u8"닫기", u8"Close", u8"Close", u8"关闭", u8""},  // Close
    {u8"카메라 1", u8"Camera 1", u8"Camera 1", u8"摄像头 1", u8""},  // Camera1
    {u8"카메라 2", u8"Camera 2", u8"Camera 2", u8"摄像头 2", u8""},  // Camera2
    {u8"파일을 로딩중입니다.", u8"Loading the file...", u8"Rec File Loading...", u8"文件正在加载中", u8""},  // LoadingFile
    {u8"녹화 파일이 없습니다.", u8"Recording files are not in the folder.", u8"No Record", u8"无录制影像", u8""},  // NoRecordings
    {u8"종료하겠습니까 ?", u8"Do you want to close the program?", u8"Exit to Windows ?", u8"是否退出程序", u8""},  // CloseProgram
    {u8"지점에\n북마크를 설정하겠습니까 ?", u8"Do you want to create the bookmakr?", u8"Do you want to create the bookmakr?", u8"是否在此处添加书签？", u8""},  // CreateBookmark
    {u8"지점의\n북마크를 삭제하겠습니까 ?", u8"Do you want to remove the bookmark?", u8"Delete Bookmark ?", u8"删除此处书签？", u8""},  // RemoveBookmark
    {u8"자 까지만 입력이 가능합니다.", u8" charater limited.", u8" charater limited.", u8"请输入一个较小的数字超过10个字", u8""},  // CharacterLimited
    {u8"캡쳐가 완료되었습니다.", u8"Capturing is complete.", u8"Capture Complete.", u8"完成截屏", u8""},  // CaptureComplete
    {u8"인쇄를 준비중 입니다. 잠시만 기다려 주십시오.", u8"Preparing the printing...\nPlease wait for a moment.", u8"Prepare printing...", u8"正在准备印刷，请稍候", u8""},  // PreparingPrint
    {u8"파일을 불러올 수 없습니다.", u8"The file is not available.", u8"Loading Error.", u8"文件打开失败", u8""},  // FileNotAvailable
    {u8"이동식 디스크가 제거되었습니다.", u8"The removable disk is removed.", u8"Invalid Drive", u8"SD卡被删除", u8""},  // DiskRemoved
    {u8"영상재생을 실패하였습니다.\n프로그램을 재설치 하십시오.", u8"Playback is failed.\nPlease reinstall the program.", u8"Reinstall Program.", u8"无法播放影像\n 请重新设置程序", u8""},  // PlaybackFailed
    {u8"메모", u8"Memo", u8"Memo", u8"备忘录", u8""},  // Memo
    {u8"총 주행거리 :", u8"Total Mileage :", u8"Distance :", u8"总行驶里程", u8""},  // TotalMileage
    {u8"평균/최고속도 :", u8"Ave./Max. Speed :", u8"Ave./Max. Speed :", u8"平均/最高速度", u8""},  // AveMaxSpeed
    {u8"속  도", u8"Speed", u8"Speed", u8"速度", u8""},  // Speed
    {u8"충  격", u8"Impact", u8"G value", u8"冲击", u8""},  // Impact
    {u8"확 인", u8"Ok", u8"Ok", u8"确认", u8""},  // Ok
    {u8"취 소", u8"Cancel", u8"Cancel", u8"取消", u8""},  // Cancel
    {u8"예", u8"Yes", u8"Yes", u8"是", u8""},  // Yes
    {u8"아니오", u8"No", u8"No", u8"否", u8""},  // No
    {u8"시", u8"h", u8"h", u8"时", u8""},  // Hours
    {u8"분", u8"m", u8"m", u8"分", u8""},  // Minutes
    {u8"초", u8"s", u8"s", u8"秒", u8""},  // Seconds
    {u8"화면 확대/축소", u8"Screen Toggle Zoom", u8"Toggle Zoom", u8"画面 放大/缩小", u8""},  // ScreenToggleZoom
    {u8"폴더선택", u8"Select the Forder", u8"Select Folder", u8"选择文件", u8""},  // TipSelectFolder
    {u8"지도 On/Off", u8"Map Information Screen ON/OFF", u8"Map On/Off", u8"地图ON/OFF", u8""},  // TipMap
    {u8"화면캡쳐", u8"Video Screen Capture", u8"Capture", u8"截屏", u8""},  // TipCapture
    {u8"인쇄", u8"Printing", u8"Print", u8"印刷", u8""},  // TipPrint
    {u8"전체화면", u8"Full Screen", u8"Full Screen", u8"全部画面", u8""},  // TipFullScreen
    {u8"환경설정", u8"Configuration", u8"Config", u8"环境设置", u8""},  // TipConfiguration
    {u8"최소화", u8"Minimization", u8"Minimized", u8"最小化", u8""},  // TipMinimize
    {u8"종료", u8"Termination", u8"Exit", u8"退出", u8""},  // TipTerminate
    {u8"오래된 날짜순 정렬", u8"Descending Date Sorting", u8"Sort", u8"降序日期排列", u8""},  // TipSortDescending
    {u8"최신 날짜순 정렬", u8"Ascending Date Sorting", u8"Sort", u8"升序日期排列", u8""},  // TipSortAscending
    {u8"메모 등록/수정", u8"Memo Registration/Modification", u8"New/Modify Memo", u8"备忘录 新建/修改", u8""},  // TipMemo
    {u8"재생 속도 느리게", u8"Slow Replay", u8"Slower", u8"慢速播放", u8""},  // TipSlow
    {u8"정상 속도로 재생", u8"Normal Replay", u8"Normal", u8"正常播放", u8""},  // TipNormal
    {u8"재생 속도 빠르게", u8"Fast Replay", u8"Faster", u8"快速播放", u8""},  // TipFast
    {u8"이전 파일", u8"Previous File", u8"Prev. File", u8"上一个文件", u8""},  // TipPrevFile
    {u8"이전 북마크", u8"Previous Bookmark", u8"Prev. Bookmark", u8"上一个书签", u8""},  // TipPrevBookmark
    {u8"5초 이전으로", u8"Go 5 Seconds Back", u8"Prev. Step", u8"5秒前", u8""},  // TipBack5
    {u8"일시정지", u8"Pause", u8"Pause", u8"暂停", u8""},  // TipPause
    {u8"재생", u8"Play", u8"Play", u8"播放", u8""},  // TipPlay
    {u8"5초 이후로", u8"Go 5 Seconds Forward", u8"Next Step", u8"5秒后", u8""},  // TipForward5
    {u8"다음 북마크", u8"Next Bookmark", u8"Next Bookmark", u8"", u8""},  // TipNextBookmark
    {u8"다음 파일", u8"Next File", u8"Next File", u8"下一个书签", u8""},  // TipNextFile
    {u8"음소거", u8"Mute On", u8"Mute On", u8"静音", u8""},  // TipMuteOn
    {u8"음소거 해제", u8"Mute Off", u8"Mute Off", u8"取消静音", u8""},  // TipMuteOff
    {u8"볼륨 조정", u8"Volume Adjustment", u8"Volume", u8"音量调节", u8""},  // TipVolume
    {u8"상시", u8"Constant", u8"Constant", u8"Constant", u8""},  // TipConstant
    {u8"이벤트", u8"Event", u8"Event", u8"Event", u8""},  // TipEvent
    {u8"주차", u8"Parking", u8"Parking", u8"Parking", u8""},  // TipParking
    {u8"밝기", u8"Brightness", u8"Brightness", u8"Brightness", u8""},  // TipBrightness
    {u8"재생파일", u8"Video File", u8"Video File", u8"Video File", u8""},  // TipVideoFile
    {u8"현재 재생 시간 / 전체 재생 시간", u8"Current Play Time / Total Play Time", u8"Current Play Time / Total Play Time", u8"Current Play Time / Total Play Time", u8""},  // TipPlayTime
    {u8"　 상시", u8"　 C", u8"　 Nor.", u8"　 C", u8""},  // KindNormal
    {u8"　 이벤트", u8"　 E", u8"　 Event", u8"　 E", u8""},  // KindEvent
    {u8"　 주차", u8"　 P", u8"　 Parking", u8"　 P", u8""},  // KindParking
    {u8"[ ESC ] 전체화면 종료         [ 스페이스바 ] 일시정지 / 재생        [ 엔 터 ] 카메라 전환", u8"[ ESC ] Full Screen Exit      [    SPACE   ] Pause / Play           [ ENTER ] Camera Change ", u8"[ ESC ] Exit          [ SPACE ] Pause / Play          [ ENTER ] Camera 1 / Camera 2", u8"[ ESC ] 退出全部画面  [ SPACE ] 暂停/播放             [ ENTER ] 摄像头 1/摄像头 2", u8""},  // FullScreenHelp
    {u8"카메라 시계: UTC%1", u8"Camera clock: UTC%1", u8"Camera clock: UTC%1", u8"摄像头时钟: UTC%1", u8""},  // CameraClock
    {u8"%1초 빠름", u8"%1 s fast", u8"%1 s fast", u8"快 %1 秒", u8""},  // ClockFast
    {u8"%1초 느림", u8"%1 s slow", u8"%1 s slow", u8"慢 %1 秒", u8""},  // ClockSlow
    {u8"캡처 그림을 저장하지 못했습니다.\n저장 폴더를 확인하십시오.", u8"The captured picture could not be saved.\nPlease check the capture folder.", u8"Capture Failed.", u8"无法保存截图\n请检查保存文件夹", u8""},  // CaptureFailed
    {u8"보고서를 만들지 못했습니다.\n임시 폴더를 확인하십시오.", u8"The report could not be written.\nPlease check the temporary folder.", u8"Report Failed.", u8"无法生成报告\n请检查临时文件夹", u8""},  // ReportFailed
    {u8"메모를 저장하지 못했습니다.\n카드의 쓰기 방지를 확인하십시오.", u8"The memo could not be saved.\nPlease check that the card is not write-protected.", u8"Memo Not Saved.", u8"无法保存备忘录\n请检查存储卡是否写保护", u8""},  // MemoNotSaved
    {u8"북마크를 저장하지 못했습니다.\n카드의 쓰기 방지를 확인하십시오.", u8"The bookmark could not be saved.\nPlease check that the card is not write-protected.", u8"Bookmark Not Saved.", u8"无法保存书签\n请检查存储卡是否写保护", u8""},  // BookmarkNotSaved
    {u8"북마크를 삭제하지 못했습니다.\n카드의 쓰기 방지를 확인하십시오.", u8"The bookmark could not be removed.\nPlease check that the card is not write-protected.", u8"Bookmark Not Removed.", u8"无法删除书签\n请检查存储卡是否写保护", u8""},  // BookmarkNotRemoved
    {u8"PDF 파일을 저장하지 못했습니다.\n저장 위치를 확인하십시오.", u8"The PDF file could not be saved.\nPlease check the folder.", u8"PDF Not Saved.", u8"无法保存PDF文件\n请检查保存位置", u8""},  // PdfFailed
    {u8"캡처 그림은 이 폴더에 있습니다.", u8"The pictures are in this folder:", u8"Pictures:", u8"截图保存在此文件夹:", u8""},  // CaptureFolderAt
    {u8"이번 주행 : %1 %2", u8"Drive : %1 %2", u8"Drive : %1 %2", u8"本次行驶 : %1 %2", u8""},  // DriveFigures
    {u8"장소 색인 중… %1/%2", u8"Indexing places… %1/%2", u8"Indexing places… %1/%2", u8"正在索引位置… %1/%2", u8""},  // PlacesIndexing
    {u8"색인 중지", u8"Stop indexing", u8"Stop indexing", u8"停止索引", u8""},  // PlacesStop
    {u8"이 위치의 녹화 찾기", u8"Find recordings here", u8"Find recordings here", u8"查找此处的录像", u8""},  // FindHere
    {u8"위도, 경도", u8"Latitude, longitude", u8"Latitude, longitude", u8"纬度, 经度", u8""},  // PointLabel
    {u8"반경 (m)", u8"Radius (m)", u8"Radius (m)", u8"半径 (m)", u8""},  // RadiusLabel
    {u8"찾기", u8"Find", u8"Find", u8"查找", u8""},  // FindButton
    {u8"재생", u8"Play", u8"Play", u8"播放", u8""},  // PlayButton
    {u8"녹화 파일", u8"Recording", u8"Recording", u8"录像文件", u8""},  // ColumnRecording
    {u8"위치", u8"Second", u8"Second", u8"位置", u8""},  // ColumnSecond
    {u8"시각", u8"Time", u8"Time", u8"时间", u8""},  // ColumnTime
    {u8"속도", u8"Speed", u8"Speed", u8"速度", u8""},  // ColumnSpeed
    {u8"장소 색인이 아직 진행 중이라 결과가 모두 나오지 않을 수 있습니다.", u8"The places are still being indexed: the results may be incomplete.", u8"The places are still being indexed: the results may be incomplete.", u8"位置仍在索引中, 结果可能不完整", u8""},  // ResultsIncomplete
    {u8"이 근처를 지난 녹화가 없습니다.", u8"No recording passed near this point.", u8"No recording passed near this point.", u8"没有经过此处附近的录像", u8""},  // NothingNear
    {u8"찾은 순간: %1", u8"Moments found: %1", u8"Moments found: %1", u8"找到的时刻: %1", u8""},  // FoundMoments
    {u8"위도와 경도, 반경을 확인하십시오.", u8"Please check the latitude, longitude and radius.", u8"Please check the latitude, longitude and radius.", u8"请检查纬度, 经度和半径", u8""},  // BadPoint
    {u8"이동…", u8"Go to…", u8"Go to…", u8"转到…", u8""},  // GoToTitle
    {u8"날짜와 시각", u8"Date and time", u8"Date and time", u8"日期和时间", u8""},  // DateTimeLabel
    {u8"카메라 시계", u8"Camera clock", u8"Camera clock", u8"摄像头时钟", u8""},  // CameraClockChoice
    {u8"UTC", u8"UTC", u8"UTC", u8"UTC", u8""},  // UtcChoice
    {u8"날짜와 시각을 YYYY-MM-DD HH:MM:SS 형식으로 입력하십시오.", u8"Please enter the date and time as YYYY-MM-DD HH:MM:SS.", u8"Please enter the date and time as YYYY-MM-DD HH:MM:SS.", u8"请按 YYYY-MM-DD HH:MM:SS 格式输入日期和时间", u8""},  // BadDateTime
    {u8"카메라 시계와 UTC의 차이를 알 수 없습니다.\n카메라 시계로 입력하십시오.", u8"The camera clock's offset from UTC is not known.\nPlease enter the time on the camera clock.", u8"The camera clock's offset from UTC is not known.\nPlease enter the time on the camera clock.", u8"不知道摄像头时钟与UTC的差\n请按摄像头时钟输入", u8""},  // NoClockOffset
    {u8"아직 색인된 녹화가 없습니다.", u8"No recording has been indexed yet.", u8"No recording has been indexed yet.", u8"尚无已索引的录像", u8""},  // NoPlacesYet
    {u8"그 시각에 녹화된 것이 없습니다.\n가장 가까운 녹화: %1\n재생하겠습니까 ?", u8"Nothing was recorded at that time.\nThe nearest recorded moment: %1\nDo you want to play it?", u8"Nothing was recorded at that time.\nThe nearest recorded moment: %1\nDo you want to play it?", u8"该时间没有录像\n最近的录像时刻: %1\n是否播放?", u8""},  // NearestMoment
    {u8"카드 전체", u8"Whole card", u8"Whole card", u8"整张卡", u8""},  // WholeCard
    {u8"이벤트%1", u8"E%1", u8"E%1", u8"事件%1", u8""},  // DriveEvents: a drive's event recordings
    {u8"주차%1", u8"P%1", u8"P%1", u8"停车%1", u8""},  // DriveParkings: its parking recordings
};
// clang-format on
static_assert(std::size(kRecords) == TextTables::MsgCount, "one record per message");
}  // namespace

// Returns a reference, not a copy: the rows have static storage, so it stays valid for the whole
// run. The rows are filled from string literals alone, which makes them ready before the
// constructors of global objects run, so a lookup from such a constructor works too. The language
// index plays no part here. A caller that wants a fixed column can combine this with entry():
// entry(record(Impact), 2) gives the short English "G value", while column 1 of the same row gives
// "Impact".
const TextTables::Record &TextTables::record(Msg msg)
{
    // The enumerator's number is the row number, so kRecords and Msg must stay in the same order:
    // SelectDrive is 0 and reads the first row, Open is 1 and reads the second. A new message goes
    // into both at the same position. The static_assert compares only the counts, so two swapped
    // rows would still compile and show each other's text; the name at the end of each row lets
    // the order be checked by eye. The index is not checked, so msg must be below MsgCount, which
    // is the number of rows and not a message.
    return kRecords[msg];
}

// Gives the text just as stored: "%1" markers stay in it for the caller to fill, and line breaks
// pass through. FoundMoments in column 1 gives "Moments found: %1", and arg(3) on that makes
// "Moments found: 3". There is no fallback to another language when an entry has no characters.
// The result is a separate string, so a later setLanguageIndex does not alter texts already handed
// out; a window that should follow the change has to ask for its texts again.
QString TextTables::entry(const Record &record, int column)
{
    // The order of the tests matters: the column must be known to be in range before the record is
    // read for the null test. Columns 0 to 4 pass, while -1 and 5 return here. The size is cast to
    // int so that both sides of the comparison are signed. The null test covers a row written with
    // fewer than five entries, because the language sets the pointers left out to null, and such a
    // column then counts as empty like one out of range.
    if (column < 0 || column >= int(record.size()) || !record[size_t(column)])
        return {};
    // The cast to size_t relies on the negative test above, since -1 would become a huge index.
    // fromUtf8 reads up to the terminating zero, so an entry cannot hold a zero character of its
    // own. Each call converts the bytes again into a new string, so code that draws the same text
    // often can keep the result. An entry with no characters gives a QString that is empty but not
    // null, while the early return gives a null one; callers should therefore test isEmpty(),
    // which is true for both, and not isNull().
    return QString::fromUtf8(record[size_t(column)]);
}
