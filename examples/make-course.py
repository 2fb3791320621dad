#!/usr/bin/env python3
"""Builds the sample course in examples/course from the tables below.

Needs python3, espeak-ng, sox and ImageMagick (convert); `scripts/install-deps
examples` installs them. The output is kept in the repository, so users of the
course need none of these tools.

To add a lesson, add an entry to CATALOGUE (a chapter has no "type"). Lessons
of type "1" (listening), "2" (text with translation), "3"/"11" (recording
along) use "sentences": their sound and marks are made from them. A lesson may
instead name an earlier lesson in "uses" and share its page, sound and marks
(type "4", playing back one's own recording, takes only its page and adds a
translation page; its marks are the recording's, written at run time). Other
types name their page content in "page" (HTML body, used as it stands) and
may set "time" (seconds) or "sort" (the sort file's lines, type "9").

Usage: examples/make-course.py [output folder]   (default: examples/course)
"""

import html
import os
import shutil
import subprocess
import sys
import tempfile

COURSE_TITLE = "Английский язык: читаем и слушаем"
SPLASH = "splash.jpg"
SPLASH_AT_START = "1"
INTRO_CAPTION = "Введение"
INTRO_AT_START = "True"
ABOUT_CAPTION = "О курсе"
ABOUT_SHOWN = "True"

INTRO_TEXT = [
    "Добро пожаловать в курс английского языка!",
    "Курс поможет вам научиться читать и понимать английскую речь на слух. "
    "Каждая глава содержит тексты для аудирования и тексты с переводом.",
    "Выберите урок в оглавлении слева и нажмите кнопку «Урок» "
    "(или дважды щёлкните по названию урока).",
]
ABOUT_TEXT = [
    "Учебный курс «Английский язык: читаем и слушаем».",
    "Пример курса: тексты, звук и оформление созданы автоматически сценарием "
    "examples/make-course.py.",
]
INTRO_SPEECH = "Добро пожаловать в курс английского языка."

def choice_test(questions):
    """A choice test page: options q1.. (rtype "1" correct, "0" wrong; the
    options of one question share a name) with feedback elements f1.."""
    parts, n = [], 0
    for i, (question, options) in enumerate(questions, 1):
        parts.append(f"<p><b>{i}. {html.escape(question)}</b><br>")
        for text, correct in options:
            n += 1
            parts.append(f'<label><input type="radio" id="q{n}" name="question{i}" '
                         f'rtype="{1 if correct else 0}"> {html.escape(text)}</label> '
                         f'<span id="f{n}" class="fb">неверно</span><br>')
        parts.append("</p>")
    return "\r\n".join(parts)


def free_text(task):
    """A free-text page: the learner writes into an editable block, which is
    part of the page's markup when it is saved."""
    return (f"<h1>{html.escape(task)}</h1>\r\n"
            '<div class="answer" contenteditable="true"><p>&nbsp;</p></div>')


def sort_file(pool, right, middle):
    """A sort file: the pool, then what belongs in the right-hand list, then
    what belongs in the middle list, the sections parted by empty lines."""
    return pool + [""] + right + [""] + middle


def task_page(title, task, points):
    """A task page for a free recording: the task and a plan to follow."""
    return (f"<h1>{html.escape(title)}</h1>\r\n<p>{html.escape(task)}</p>\r\n<ul>\r\n"
            + "\r\n".join(f"<li>{html.escape(p)}</li>" for p in points) + "\r\n</ul>")


FAMILY = [
    ("Lesson one. My family.", "Урок первый. Моя семья.", True),
    ("My name is John.", "Меня зовут Джон.", False),
    ("I live in London with my family.", "Я живу в Лондоне со своей семьёй.", False),
    ("My father is a doctor.", "Мой отец врач.", False),
    ("My mother teaches English at school.", "Моя мама преподаёт английский в школе.", False),
    ("I have a little sister, Anna.", "У меня есть младшая сестра Анна.", False),
    ("On Sundays we have dinner together.", "По воскресеньям мы обедаем вместе.", False),
]

# Catalogue: one entry per row, in order. "level" is the depth in the tree.
CATALOGUE = [
    {
        "level": 0,
        "caption": "Глава 1. Знакомство",
        "descr": ["Глава 1. Знакомство",
                  "В этой главе вы познакомитесь с семьёй Джона и научитесь "
                  "рассказывать о себе."],
    },
    {
        "level": 1,
        "id": "family1",
        "type": "1",
        "caption": "Урок 1. Моя семья (аудирование)",
        "title": "Урок 1. Моя семья",
        "descr": ["Урок 1. Моя семья",
                  "Слушайте текст и следите за выделенным предложением. "
                  "Кнопка «Пауза» останавливает чтение, «Стоп» возвращает к началу."],
        "sentences": FAMILY,
    },
    {
        "level": 1,
        "id": "family2",
        "type": "2",
        "caption": "Урок 2. Моя семья (текст и перевод)",
        "title": "Урок 2. Моя семья: текст и перевод",
        "descr": ["Урок 2. Текст и перевод",
                  "Текст и его перевод показаны рядом. Кнопкой цикла можно выбрать "
                  "несколько предложений и прослушать их повторно."],
        "sentences": [
            ("Lesson two. Our house.", "Урок второй. Наш дом.", True),
            ("We live in a small house.", "Мы живём в маленьком доме.", False),
            ("It has three bedrooms and a garden.", "В нём три спальни и сад.", False),
            ("My sister likes to play in the garden.", "Моя сестра любит играть в саду.", False),
            ("In the evening we read books.", "Вечером мы читаем книги.", False),
        ],
    },
    {
        "level": 0,
        "caption": "Глава 2. Город",
        "descr": ["Глава 2. Город",
                  "Тексты этой главы рассказывают о прогулке по городу."],
    },
    {
        "level": 1,
        "id": "city1",
        "type": "1",
        "caption": "Урок 3. В городе (аудирование)",
        "title": "Урок 3. В городе",
        "descr": ["Урок 3. В городе",
                  "Прослушайте рассказ о прогулке по Лондону."],
        "sentences": [
            ("Lesson three. In the city.", "Урок третий. В городе.", True),
            ("London is a big and busy city.", "Лондон большой и оживлённый город.", False),
            ("There are many parks and museums.", "В нём много парков и музеев.", False),
            ("Red buses go along the streets.", "По улицам ездят красные автобусы.", False),
            ("Tourists take photos of the river.", "Туристы фотографируют реку.", False),
        ],
    },
    {
        "level": 1,
        "id": "city2",
        "type": "2",
        "caption": "Урок 4. В городе (текст и перевод)",
        "title": "Урок 4. В городе: текст и перевод",
        "descr": ["Урок 4. Текст и перевод",
                  "Читайте текст вместе с диктором и сверяйтесь с переводом."],
        "sentences": [
            ("Lesson four. A walk.", "Урок четвёртый. Прогулка.", True),
            ("Let us go to the park.", "Давайте пойдём в парк.", False),
            ("The weather is fine today.", "Сегодня хорошая погода.", False),
            ("We can buy some ice cream.", "Мы можем купить мороженое.", False),
            ("Then we will visit the museum.", "Потом мы посетим музей.", False),
        ],
    },
    {
        "level": 0,
        "caption": "Глава 3. Читаем вслух",
        "descr": ["Глава 3. Читаем вслух",
                  "Прочитайте вслух текст о семье Джона: сначала сами, затем вместе с "
                  "диктором. Потом прослушайте свою запись вместе с переводом."],
    },
    {
        "level": 1,
        "id": "read1",
        "type": "3",
        "caption": "Урок 5. Читаем вслух (запись)",
        "title": "Урок 5. Читаем вслух",
        "descr": ["Урок 5. Читаем вслух",
                  "Нажмите «Старт» и читайте текст вслух: программа запишет ваше чтение, "
                  "а выделение подскажет темп."],
        "sentences": FAMILY,
    },
    {
        "level": 1,
        "id": "read2",
        "type": "11",
        "uses": "read1",
        "caption": "Урок 6. Читаем вместе с диктором (запись)",
        "title": "Урок 6. Читаем вместе с диктором",
        "descr": ["Урок 6. Читаем вместе с диктором",
                  "Нажмите «Старт» и читайте текст вслух одновременно с диктором. "
                  "Программа запишет ваше чтение; наденьте наушники, чтобы голос диктора "
                  "не попал в запись."],
    },
    {
        "level": 1,
        "id": "play1",
        "type": "4",
        "uses": "read1",
        "caption": "Урок 7. Слушаем свою запись",
        "title": "Урок 7. Слушаем свою запись",
        "descr": ["Урок 7. Слушаем свою запись",
                  "Прослушайте, как вы прочитали текст в уроке 5 или 6. Прочитанные "
                  "предложения выделяются в тексте и в переводе.",
                  "Сначала выполните один из уроков с записью, иначе слушать будет нечего."],
    },
    {
        "level": 0,
        "caption": "Глава 4. Проверь себя",
        "descr": ["Глава 4. Проверь себя",
                  "Ответьте на вопросы теста, напишите и расскажите о себе, "
                  "разложите слова по спискам."],
    },
    {
        "level": 1,
        "id": "test1",
        "type": "5",
        "time": "180",
        "caption": "Тест 1. Моя семья",
        "title": "Тест 1. Моя семья",
        "descr": ["Тест 1. Моя семья",
                  "Выберите правильные ответы и нажмите кнопку проверки. На тест даётся три минуты."],
        "page": "<h1>Test 1. My family</h1>\r\n" + choice_test([
            ("Where does John live?", [("In London", True), ("In Paris", False), ("In Moscow", False)]),
            ("What is John's father?", [("A teacher", False), ("A doctor", True)]),
            ("What is the name of John's sister?", [("Mary", False), ("Anna", True), ("Kate", False)]),
        ]),
    },
    {
        "level": 1,
        "id": "essay1",
        "type": "6",
        "time": "600",
        "caption": "Задание. Расскажите о своей семье",
        "title": "Задание. Расскажите о своей семье",
        "descr": ["Задание",
                  "Напишите по-английски несколько предложений о своей семье и сохраните ответ."],
        "page": free_text("Write a few sentences about your family."),
    },
    {
        "level": 1,
        "id": "essay2",
        "type": "7",
        "time": "300",
        "caption": "Задание. Письмо другу",
        "title": "Задание. Письмо другу",
        "descr": ["Задание. Письмо другу",
                  "Напишите по-английски короткое письмо другу о своём городе. "
                  "На письмо даётся пять минут; время показано над страницей."],
        "page": free_text("Write a short letter to a friend about your city."),
    },
    {
        "level": 1,
        "id": "speak1",
        "type": "8",
        "time": "60",
        "caption": "Задание. Расскажите о себе (запись)",
        "title": "Задание. Расскажите о себе",
        "descr": ["Задание. Расскажите о себе",
                  "Нажмите «Старт» и расскажите по-английски о себе и своей семье. "
                  "Запись остановится через минуту; затем её можно сохранить в файл."],
        "page": task_page("Speaking task. About me",
                          "Talk about yourself for one minute. Remember to say:",
                          ["what your name is and where you live;",
                           "who there is in your family;",
                           "what your parents do;",
                           "what you like to do on Sundays."]),
    },
    {
        "level": 1,
        "id": "sort1",
        "type": "9",
        "time": "90",
        "caption": "Упражнение. Существительные и глаголы",
        "title": "Упражнение. Существительные и глаголы",
        "descr": ["Упражнение. Существительные и глаголы",
                  "Перетащите мышью слова из левого списка: существительные (nouns) — "
                  "в средний список, глаголы (verbs) — в правый.",
                  "На упражнение даётся полторы минуты; когда время выйдет, "
                  "программа сообщит о числе ошибок."],
        "sort": sort_file(
            ["book", "read", "house", "live", "garden", "play",
             "sister", "go", "river", "buy", "museum", "visit"],
            ["read", "live", "play", "go", "buy", "visit"],
            ["book", "house", "garden", "sister", "river", "museum"]),
    },
]

# Layout: the main window's client is 976 x 680 (line 0 is width - 6).
WIDTH, HEIGHT = 976, 680
TOP_H, BOT_H, LEFT_W, RIGHT_W = 96, 72, 16, 16
MAIN_BUTTONS = [  # (glyph, label) for Introduction, Run lesson, Help, About, Exit
    ("i", "Введение"), ("▶", "Урок"), ("?", "Помощь"), ("©", "О курсе"), ("✕", "Выход"),
]
MAIN_BTN = (84, 78, 9)          # width, height, top; lefts below
MAIN_LEFTS = [518, 609, 700, 791, 882]
VIEW_BTN = (150, 56, 8, (WIDTH - 150) // 2)
LESSON_BUTTONS = [("▶", "Старт"), ("❚❚", "Пауза"), ("■", "Стоп"), ("?", "Помощь"), ("✕", "Выход")]
LESSON_BTN = (84, 56, 8)
LESSON_LEFTS = [458, 549, 640, 731, 876]
LOOP_BTN = (150, 56, 8, 40)
LOOP_STATES = [  # (state picture, its highlight, label)
    ("c1", "c2a", "[ Начало"), ("c2", "c1a", "Конец ]"), ("c3", "c3a", "↻ Повтор"),
]
SPLASH_SIZE = (640, 400)

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"
NAVY, NAVY2, GOLD = "#17375e", "#2a5d8f", "#f2c14e"
FOOTER = "Щелчок по уроку показывает его описание, двойной щелчок открывает урок"

CSS = """body { font-family: Georgia, serif; font-size: 19px; line-height: 1.6;
  margin: 18px 22px; color: #1a1a1a; background: #fbfaf5; }
h1 { font-family: Arial, sans-serif; font-size: 22px; color: #17375e; }
p { margin: 0 0 12px 0; }
.text { color: #1a1a1a; }
.comm { color: #6b6b6b; font-style: italic; }
.instext { color: #000; background: #ffe27a; border-radius: 3px; }
.inscomm { color: #444; font-style: italic; background: #ffe27a; border-radius: 3px; }
.cycle { color: #0b3d73; background: #cfe6ff; border-radius: 3px; }
a.anchor { display: inline-block; width: 0; height: 0; }
.fb { display: none; }
.answer { min-height: 240px; border: 1px solid #9bb3cf; background: #fff; padding: 8px; }
"""


def run(*args):
    if args[0] == "sox":
        # Repeatable mode: sox seeds its dither with a fixed number, so an
        # unchanged lesson gives the same bytes on every run.
        args = (args[0], "-R") + args[1:]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_text(path, lines):
    """A course text file: Windows-1251, CR LF after every line."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


# Sentence pages only: a comment paragraph keeps its look whatever class
# its sentence has.
SENTENCE_CSS = """.head span { font-style: italic; }
.head .text { color: #6b6b6b; }
"""


def write_page(path, title, body, css=CSS):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    page = ('<!DOCTYPE html>\r\n<html><head><meta charset="windows-1251">\r\n'
            f"<title>{html.escape(title)}</title>\r\n<style>\r\n{css}</style></head>\r\n"
            f"<body>\r\n{body}\r\n</body></html>\r\n")
    with open(path, "wb") as f:
        f.write(page.encode("cp1251"))


def paragraphs(texts):
    head, *rest = texts
    return f"<h1>{html.escape(head)}</h1>\r\n" + "\r\n".join(
        f"<p>{html.escape(t)}</p>" for t in rest)


def sentence_page(sentences, column):
    """Sentences t1.. with anchors a1.. (clicking an anchor scrolls to it).
    A comment is a paragraph of its own; the other sentences run on."""
    parts, run_on = [], []
    for n, s in enumerate(sentences, 1):
        anchor = f'<a class="anchor" id="a{n}" name="a{n}" href="#a{n}"></a>'
        cls = "comm" if s[2] else "text"
        span = f'{anchor}<span id="t{n}" class="{cls}">{html.escape(s[column])}</span>'
        if s[2]:
            if run_on:
                parts.append("<p>" + "\r\n".join(run_on) + "</p>")
                run_on = []
            # The paragraph keeps the comment's look: the translation pane
            # puts back "text", not "comm", when its highlight moves on.
            parts.append(f'<p class="head">{span}</p>')
        else:
            run_on.append(span)
    if run_on:
        parts.append("<p>" + "\r\n".join(run_on) + "</p>")
    return "\r\n".join(parts)


# ---------------------------------------------------------------- sounds

RATE = "22050"   # lesson sounds: mono, 16 bit (the recording template is 44.1 kHz stereo)


def speak(text, voice, out, tmp):
    raw = os.path.join(tmp, "raw.wav")
    run("espeak-ng", "-v", voice, "-s", "140", "-w", raw, text)
    run("sox", raw, "-r", RATE, "-c", "1", "-b", "16", out)


def duration_ms(path):
    out = subprocess.run(["soxi", "-s", path], check=True, capture_output=True, text=True).stdout
    return int(out.strip()) * 1000 // int(RATE)


def lesson_sound(sentences, out, tmp):
    """One sentence after another with a short pause; returns the marks."""
    pieces, marks, total = [], [], 0
    gap = os.path.join(tmp, "gap.wav")
    run("sox", "-n", "-r", RATE, "-c", "1", "-b", "16", gap, "trim", "0", "0.45")
    for i, s in enumerate(sentences):
        piece = os.path.join(tmp, f"s{i}.wav")
        speak(s[0], "en-gb", piece, tmp)
        pieces += [piece, gap]
        total += duration_ms(piece) + duration_ms(gap)
        marks.append(str(total))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run("sox", *pieces, out)
    return marks


# ---------------------------------------------------------------- pictures

def face(out, size, glyph, label, lit, under=None):
    """A button face; `under` is the panel picture it lies on (corners show it)."""
    w, h = size[0], size[1]
    fill = ("#f7d774", "#e0a526") if lit else (NAVY2, NAVY)
    stroke = "#fff3c4" if lit else "#7fa7cf"
    ink = "#3b2600" if lit else "white"
    args = ["convert", "-size", f"{w}x{h}", f"gradient:{fill[0]}-{fill[1]}",
            "(", "-size", f"{w}x{h}", "xc:none", "-fill", "white",
            "-draw", f"roundrectangle 2,2 {w - 3},{h - 3} 12,12", ")",
            "-compose", "CopyOpacity", "-composite"]
    if under:
        x, y = under[1], under[2]
        args += ["(", under[0], "-crop", f"{w}x{h}+{x}+{y}", "+repage", ")",
                 "+swap", "-compose", "Over", "-composite"]
    args += ["-compose", "Over",
            "-fill", "none", "-stroke", stroke, "-strokewidth", "2",
            "-draw", f"roundrectangle 2,2 {w - 3},{h - 3} 12,12", "-stroke", "none",
            "-fill", ink]
    if glyph:
        args += ["-font", FONT_BOLD, "-pointsize", "22" if h > 60 else "18",
                 "-gravity", "north", "-annotate", "+0+6" if h > 60 else "+0+4", glyph,
                 "-font", FONT, "-pointsize", "12", "-gravity", "south",
                 "-annotate", "+0+7", label]
    else:
        args += ["-font", FONT_BOLD, "-pointsize", "15", "-gravity", "center",
                 "-annotate", "+0+0", label]
    args += ["-quality", "92", out]
    run(*args)


def panel(out, w, h, title=None, subtitle=None, faces=(), footer=None, title_right=False):
    args = ["convert", "-size", f"{w}x{h}", f"gradient:{NAVY2}-{NAVY}",
            "-fill", GOLD, "-draw", f"rectangle 0,{h - 3} {w},{h}"]
    if out.endswith(".png"):
        run(*args, out)
        return
    if title:
        args += ["-font", FONT_BOLD, "-pointsize", "20", "-fill", "white",
                 "-gravity", "northeast" if title_right else "northwest",
                 "-annotate", "+26+20", title]
    if subtitle:
        args += ["-font", FONT, "-pointsize", "13", "-fill", "#d9e6f5",
                 "-gravity", "northwest", "-annotate", "+28+58", subtitle]
    if footer:
        args += ["-font", FONT, "-pointsize", "13", "-fill", "#d9e6f5",
                 "-gravity", "center", "-annotate", "+0-2", footer]
    for picture, x, y in faces:
        args += [picture, "-gravity", "northwest", "-geometry", f"+{x}+{y}", "-composite"]
    args += ["-quality", "92", out]
    run(*args)


def frame(out, w, h, flip):
    grad = f"gradient:{NAVY}-{NAVY2}"
    run("convert", "-size", f"{h}x{w}", grad, "-rotate", "90" if flip else "-90",
        "-quality", "92", out)


def skin(course, tmp):
    g = os.path.join(course, "gdata")
    os.makedirs(g, exist_ok=True)
    top_bg = os.path.join(tmp, "top_bg.png")
    bot_bg = os.path.join(tmp, "bot_bg.png")
    panel(top_bg, WIDTH, TOP_H)
    panel(bot_bg, WIDTH, BOT_H)
    faces = []
    for k, ((glyph, label), left) in enumerate(zip(MAIN_BUTTONS, MAIN_LEFTS), 1):
        plain = os.path.join(tmp, f"main{k}.png")
        face(plain, MAIN_BTN, glyph, label, False)
        face(os.path.join(g, f"m{k}.jpg"), MAIN_BTN, glyph, label, True,
             (top_bg, left, MAIN_BTN[2]))
        faces.append((plain, left, MAIN_BTN[2]))
    panel(os.path.join(g, "top.jpg"), WIDTH, TOP_H, COURSE_TITLE,
          "Курс чтения и аудирования", faces)
    # The lesson windows show their countdown at the top left.
    panel(os.path.join(g, "top2.jpg"), WIDTH, TOP_H, COURSE_TITLE, title_right=True)
    panel(os.path.join(g, "bot.jpg"), WIDTH, BOT_H, footer=FOOTER)

    plain = os.path.join(tmp, "view.png")
    face(plain, VIEW_BTN, "", "Главное меню", False)
    face(os.path.join(g, "m6.jpg"), VIEW_BTN, "", "Главное меню", True,
         (bot_bg, VIEW_BTN[3], VIEW_BTN[2]))
    panel(os.path.join(g, "bot2.jpg"), WIDTH, BOT_H, faces=[(plain, VIEW_BTN[3], VIEW_BTN[2])])

    faces = []
    for k, ((glyph, label), left) in enumerate(zip(LESSON_BUTTONS, LESSON_LEFTS), 1):
        plain = os.path.join(tmp, f"lesson{k}.png")
        face(plain, LESSON_BTN, glyph, label, False)
        face(os.path.join(g, f"m{k + 6}.jpg"), LESSON_BTN, glyph, label, True,
             (bot_bg, left, LESSON_BTN[2]))
        faces.append((plain, left, LESSON_BTN[2]))
    panel(os.path.join(g, "bot3.jpg"), WIDTH, BOT_H, faces=faces)
    for state, lit, label in LOOP_STATES:
        where = (bot_bg, LOOP_BTN[3], LOOP_BTN[2])
        face(os.path.join(g, f"{state}.jpg"), LOOP_BTN, "", label, False, where)
        face(os.path.join(g, f"{lit}.jpg"), LOOP_BTN, "", label, True, where)

    middle = HEIGHT - TOP_H - BOT_H
    frame(os.path.join(g, "left.jpg"), LEFT_W, middle, False)
    frame(os.path.join(g, "right.jpg"), RIGHT_W, middle, True)

    w, h = SPLASH_SIZE
    run("convert", "-size", f"{w}x{h}", f"radial-gradient:{NAVY2}-{NAVY}",
        "-fill", GOLD, "-draw", f"rectangle 0,{h - 8} {w},{h}",
        "-font", FONT_BOLD, "-pointsize", "26", "-fill", "white", "-gravity", "center",
        "-annotate", "+0-40", COURSE_TITLE,
        "-font", FONT, "-pointsize", "16", "-fill", "#d9e6f5",
        "-annotate", "+0+10", "Курс чтения и аудирования",
        "-pointsize", "12", "-annotate", "+0+150", "Щёлкните, чтобы продолжить",
        "-quality", "92", os.path.join(course, "data", "descr", SPLASH))


def layout_numbers():
    lines = [WIDTH - 6, HEIGHT, 0, WIDTH, TOP_H, 0, WIDTH, BOT_H, LEFT_W, RIGHT_W]
    for left in MAIN_LEFTS:
        lines += [MAIN_BTN[0], MAIN_BTN[1], MAIN_BTN[2], left]
    lines += list(VIEW_BTN)
    for left in LESSON_LEFTS[:4]:
        lines += [LESSON_BTN[0], LESSON_BTN[1], LESSON_BTN[2], left]
    lines += list(SPLASH_SIZE)
    lines += [LESSON_BTN[0], LESSON_BTN[1], LESSON_BTN[2], LESSON_LEFTS[4]]
    lines += list(LOOP_BTN)
    assert len(lines) == 60
    return [str(n) for n in lines]


HINTS = {
    "Main": {"MAIN_INTRO": "Введение в курс", "MAIN_EXEC": "Начать выбранный урок",
             "MAIN_HELP": "Помощь", "MAIN_ABOUT": "О курсе", "MAIN_EXIT": "Выход из программы"},
    "View": {"VIEW_BUTTON": "Вернуться в главное меню"},
    "Sort": {"SORT_RUN": "Начать", "SORT_PAUSE": "Пауза", "SORT_STOP": "Остановить отсчёт",
             "SORT_EXIT": "Выход", "SORT_HELP": "Помощь"},
    "Multi": {"MULTI_RUN": "Начать", "MULTI_PAUSE": "Пауза", "MULTI_STOP": "Проверить",
              "MULTI_EXIT": "Выход", "MULTI_HELP": "Помощь"},
    "ViewTxt": {"VIEWTXT_RUN": "Слушать", "VIEWTXT_PAUSE": "Пауза", "VIEWTXT_STOP": "Стоп",
                "VIEWTXT_EXIT": "Выход", "VIEWTXT_HELP": "Помощь"},
    "WorkTxt": {"WORKTXT_RUN": "Слушать", "WORKTXT_PAUSE": "Пауза", "WORKTXT_STOP": "Стоп",
                "WORKTXT_EXIT": "Выход", "WORKTXT_HELP": "Помощь"},
}

HELP = {
    "help": ["Помощь", "Слева находится оглавление курса. Щелчок по главе или уроку "
             "показывает его описание справа.",
             "Кнопка «Урок» или двойной щелчок открывают выбранный урок. "
             "«Введение» и «О курсе» показывают сведения о курсе, «Выход» закрывает программу."],
    "1": ["Аудирование", "«Старт» начинает чтение текста, текущее предложение выделяется.",
          "«Пауза» приостанавливает и продолжает чтение, «Стоп» возвращает к началу. "
          "Ползунок позволяет перейти к любому предложению.",
          "«Выход» возвращает к оглавлению курса."],
    "2": ["Текст и перевод", "Текст и перевод показаны рядом, текущее предложение выделено в обоих.",
          "«Старт» начинает чтение, «Пауза» приостанавливает и продолжает его, "
          "«Стоп» возвращает к началу. Ползунок позволяет перейти к любому предложению.",
          "Кнопка цикла: «Начало» отмечает первое предложение, «Конец» последнее, "
          "«Повтор» проигрывает отрывок по кругу до нажатия «Стоп»."],
    "3": ["Чтение с записью", "Нажмите «Старт» и читайте текст вслух: программа записывает "
          "ваш голос, а выделение показывает, какое предложение читать.",
          "«Пауза» останавливает выделение (запись продолжается), повторное нажатие "
          "продолжает его. «Стоп» заканчивает запись.",
          "Прослушать запись можно в уроке «Слушаем свою запись»."],
    "4": ["Прослушивание своей записи", "Звучит ваша последняя запись, прочитанные "
          "предложения выделяются в тексте и в переводе.",
          "«Старт» начинает прослушивание, «Пауза» приостанавливает и продолжает его, "
          "«Стоп» возвращает к началу.",
          "Если записи ещё нет, программа сообщит об этом: сначала выполните урок с записью."],
    "5": ["Тест", "Отметьте ответы и нажмите «Стоп», чтобы проверить их: неверные ответы "
          "будут отмечены, а число ошибок показано в сообщении.",
          "Проверка останавливает отсчёт времени, «Старт» продолжает его. "
          "Когда время выйдет, тест проверится сам."],
    "6": ["Письменное задание", "Напишите ответ в рамке и нажмите «Стоп»: программа "
          "предложит сохранить ответ в файл и закроет урок.",
          "Если время выйдет, сохранить ответ будет предложено автоматически."],
    "7": ["Письменное задание", "Напишите ответ в рамке и нажмите «Стоп»: программа "
          "предложит сохранить ответ в файл и закроет урок.",
          "Оставшееся время показано над страницей; когда оно выйдет, "
          "сохранить ответ будет предложено автоматически."],
    "8": ["Устный рассказ", "Прочитайте задание и нажмите «Старт»: начнётся запись, "
          "ползунок показывает, сколько прошло времени.",
          "«Стоп» заканчивает запись раньше времени. Когда запись закончится, "
          "программа предложит сохранить её в файл."],
    "9": ["Упражнение на сортировку", "Перетащите мышью слова из левого списка "
          "в средний и правый списки, как сказано в описании упражнения.",
          "«Стоп» приостанавливает отсчёт времени, «Старт» продолжает его. "
          "Когда время выйдет, программа сообщит о числе ошибок."],
    "11": ["Чтение с записью под диктора", "Нажмите «Старт» и читайте текст вслух "
           "вместе с диктором: программа записывает ваш голос, выделение показывает, "
           "какое предложение читать.",
           "«Пауза» останавливает диктора и выделение, повторное нажатие продолжает. "
           "«Стоп» заканчивает запись."],
}


def build(course):
    if os.path.isdir(course):
        shutil.rmtree(course)
    data = os.path.join(course, "data")
    for sub in ("descr", "text", "marks", "sound"):
        os.makedirs(os.path.join(data, sub), exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        tables = {name: [] for name in ("main", "sound", "name", "text", "trans", "descr",
                                        "time", "zagol", "zmarks")}
        catalogue = []
        lessons = {}   # lesson id -> (its cells, its sentences), for "uses"
        for row, e in enumerate(CATALOGUE):
            catalogue.append("\t" * e["level"] + e["caption"])
            lesson_id = e.get("id", f"chapter{row}")
            descr = f"{lesson_id}.htm"
            write_page(os.path.join(data, "descr", descr), e["descr"][0], paragraphs(e["descr"]))
            kind = e.get("type", "")
            cells = {"main": kind, "sound": "", "name": e["caption"], "text": "", "trans": "",
                     "descr": descr, "time": e.get("time", ""), "zagol": e.get("title", ""),
                     "zmarks": ""}
            if "uses" in e:
                used, s = lessons[e["uses"]]
                cells["text"] = used["text"]
                if kind == "4":
                    cells["trans"] = f"{e['uses']}_ru.htm"
                    write_page(os.path.join(data, "text", cells["trans"]), e["title"],
                               sentence_page(s, 1), CSS + SENTENCE_CSS)
                else:
                    cells["sound"], cells["zmarks"] = used["sound"], used["zmarks"]
            elif "sentences" in e:
                s = e["sentences"]
                cells["text"] = f"{lesson_id}.htm"
                write_page(os.path.join(data, "text", cells["text"]), e["title"],
                           sentence_page(s, 0), CSS + SENTENCE_CSS)
                if kind in ("2", "4"):
                    cells["trans"] = f"{lesson_id}_ru.htm"
                    write_page(os.path.join(data, "text", cells["trans"]), e["title"],
                               sentence_page(s, 1), CSS + SENTENCE_CSS)
                cells["sound"] = f"{lesson_id}.wav"
                cells["zmarks"] = f"{lesson_id}.txt"
                marks = lesson_sound(s, os.path.join(data, "sound", cells["sound"]), tmp)
                write_text(os.path.join(data, "marks", cells["zmarks"]), marks)
            elif "page" in e:
                cells["text"] = f"{lesson_id}.htm"
                write_page(os.path.join(data, "text", cells["text"]), e["title"], e["page"])
            elif "sort" in e:
                cells["text"] = f"{lesson_id}.txt"
                write_text(os.path.join(data, "text", cells["text"]), e["sort"])
            lessons[lesson_id] = (cells, e.get("sentences", []))
            for name, value in cells.items():
                tables[name].append(value)

        write_text(os.path.join(course, "main.mrb"), catalogue)
        write_text(os.path.join(course, "main.rbp"), ["; catalogue resources"])
        for name, lines in tables.items():
            write_text(os.path.join(course, f"{name}.mtp"), lines)
        write_text(os.path.join(course, "wind.mtp"), [
            COURSE_TITLE, SPLASH, SPLASH_AT_START, INTRO_CAPTION, "intro.htm", INTRO_AT_START,
            ABOUT_CAPTION, "about.htm", ABOUT_SHOWN])
        write_page(os.path.join(data, "descr", "intro.htm"), INTRO_CAPTION, paragraphs(INTRO_TEXT))
        write_page(os.path.join(data, "descr", "about.htm"), ABOUT_CAPTION,
                   paragraphs([ABOUT_CAPTION] + ABOUT_TEXT))
        write_text(os.path.join(course, "main.dsg"), layout_numbers())

        ini = []
        for section, keys in HINTS.items():
            ini.append(f"[{section}]")
            ini += [f"{k}={v}" for k, v in keys.items()]
            ini.append("")
        write_text(os.path.join(course, "Strings.ini"), ini)

        for key, texts in HELP.items():
            name = "help.htm" if key == "help" else f"help_{key}.htm"
            write_page(os.path.join(course, "help", name), texts[0], paragraphs(texts))

        # No recording yet: playing one back then says the sound is empty
        # rather than failing to open the file.
        write_text(os.path.join(data, "umarks.txt"), [])
        speak(INTRO_SPEECH, "ru", os.path.join(data, "intro.wav"), tmp)
        run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16",
            os.path.join(data, "empty.wav"), "trim", "0", "0")
        skin(course, tmp)


ALL_TYPES = ("1", "2", "3", "4", "5", "6", "7", "8", "9", "11")


def check(course):
    """Reads the built course back and fails on a broken row: a lesson type
    missing, a named file absent, marks that do not match the page."""
    def lines(name):
        with open(os.path.join(course, name), "rb") as f:
            return f.read().decode("cp1251").split("\r\n")[:-1]

    def sentences(page):
        with open(os.path.join(course, "data", "text", page), "rb") as f:
            return f.read().decode("cp1251").count(' id="t')

    problems = []
    rows = len(lines("main.mrb"))
    cols = {name: lines(f"{name}.mtp") for name in ("main", "sound", "name", "text", "trans",
                                                     "descr", "time", "zagol", "zmarks")}
    for name, col in cols.items():
        if len(col) != rows:
            problems.append(f"{name}.mtp has {len(col)} lines for {rows} rows")
    types = cols["main"]
    for kind in ALL_TYPES:
        if kind not in types:
            problems.append(f"no lesson of type {kind}")
        if not os.path.isfile(os.path.join(course, "help", f"help_{kind}.htm")):
            problems.append(f"no help page for type {kind}")
    for row, kind in enumerate(types):
        def need(folder, cell):
            if not cell or not os.path.isfile(os.path.join(course, folder, cell)):
                problems.append(f"row {row}: missing {folder}/{cell}")
                return False
            return True
        need("data/descr", cols["descr"][row])
        if not kind:
            continue
        need("data/text", cols["text"][row])
        if kind in ("5", "6", "7", "8", "9") and int(cols["time"][row]) <= 0:
            problems.append(f"row {row}: type {kind} needs a time limit")
        if kind in ("2", "4") and need("data/text", cols["trans"][row]):
            if sentences(cols["trans"][row]) != sentences(cols["text"][row]):
                problems.append(f"row {row}: translation has other sentences than the text")
        if kind in ("1", "2", "3", "11"):
            need("data/sound", cols["sound"][row])
            if need("data/marks", cols["zmarks"][row]):
                marks = lines(os.path.join("data", "marks", cols["zmarks"][row]))
                if len(marks) != sentences(cols["text"][row]):
                    problems.append(f"row {row}: {len(marks)} marks for "
                                    f"{sentences(cols['text'][row])} sentences")
    if problems:
        sys.exit("make-course: " + "; ".join(problems))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "course")
    build(out)
    check(out)
