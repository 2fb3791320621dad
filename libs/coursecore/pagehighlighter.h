#pragma once

class PageDocument;
class LessonTable;

// The rules for sentences on a lesson page and the timing test of the marks.
// Sentence n is the element "t<n>" and its anchor "a<n>", counted from 1.
// Document failures (a missing element) and bad marks lines propagate as
// CourseError.
namespace PageHighlighter {

// "comm"/"inscomm" become "inscomm", every other class "instext".
void Highlight(PageDocument &doc, int n);
// "comm"/"inscomm" become "comm", every other class "text".
void Unhighlight(PageDocument &doc, int n);
// Clicks the anchor so the page brings the sentence into view.
void ScrollTo(PageDocument &doc, int n);
// Marks the sentence as part of the repeat loop (class "cycle", not read first).
void MarkLoop(PageDocument &doc, int n);

// Where sentence n starts in the sound, in ms: 0 for n <= 1, else the end of
// sentence n - 1 (line n - 2 of the marks).
int SentenceStart(const LessonTable &marks, int n);
// True when the end of sentence n (line n - 1) less twice the timer interval
// lies before the position: the highlight leads the sound a little.
bool MarkPassed(const LessonTable &marks, int n, int position, int interval);

} // namespace PageHighlighter
