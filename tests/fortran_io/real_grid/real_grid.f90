! The grid of the real editors: REAL*4, REAL*8 and REAL*10 values over
! their exponent ranges and beside the rounding boundaries of the digits a
! field prints, written by gfortran under F, E, D, ES, EN and G descriptors
! (with e, kP and SP), and each field read back under its own format.
!
! One line per case:  kind  value-bits  format  |field|  read-back-bits
! (the read-back "-" for a field of asterisks and for F0.d).
!
! Left out, where the library keeps its own field: a decimal tie at the last
! digit printed (halves go away from zero there), a field of more than 20
! significant digits (digits past the twentieth print as 0), a negative
! value printed as zero and minus zero (no minus sign there), F0.d of a
! value below 1 (a zero before the point), NaN, infinity and subnormals.
!
! Left out too, and counted: fields where gfortran departs from the
! standard's definition. The standard defines G by F and E editing; a G
! field other than gfortran's own F or E field of the form the value
! rounded to d digits selects is gfortran's error (next to the bounds it
! takes the other form, as for a REAL*4 99.95 under G8.3). EN is the value
! rounded at d places after the point of a significand 1 <= |s| < 1000; an
! EN field other than that built from gfortran's own ES digits is
! gfortran's error (it rounds at too few digits, or cuts digits off). A
! read-back that overflows is "overflow" (the library's error 53).
!
! Usage: real_grid TABLE
program real_grid
  implicit none
  integer, parameter :: xk = 10
  integer(8) :: state = 20260101_8
  integer :: out, written = 0, departures = 0
  character(len=400) :: path
  integer :: kind_index
  integer, parameter :: kinds(3) = [4, 8, 10]

  call get_command_argument(1, path)
  open (newunit=out, file=trim(path), status='replace', action='write')
  do kind_index = 1, 3
     call powers_of_ten(kinds(kind_index))
     call boundaries(kinds(kind_index))
     call named_values(kinds(kind_index))
     call random_values(kinds(kind_index))
  end do
  close (out)
  print '(I0, " cases; ", I0, " left out where gfortran departs from the standard")', written, departures

contains

  ! ---- An integer generator: the same values on every machine ----------------

  integer function below(n)
    integer, intent(in) :: n
    state = mod(state * 48271_8, 2147483647_8)
    below = int(mod(state, int(n, 8)))
  end function below

  logical function chance(percent)
    integer, intent(in) :: percent
    chance = below(100) < percent
  end function chance

  ! ---- Values of a kind, held as REAL*10 (every REAL*4 and REAL*8 is one) -----

  ! One of three numbers, by the kind.
  integer function by_kind(kind, four, eight, ten)
    integer, intent(in) :: kind, four, eight, ten
    select case (kind)
    case (4); by_kind = four
    case (8); by_kind = eight
    case default; by_kind = ten
    end select
  end function by_kind

  ! The significant digits that tell the kind's values apart.
  integer function most_digits(kind)
    integer, intent(in) :: kind
    most_digits = by_kind(kind, 9, 17, 20)
  end function most_digits

  ! The value of `kind` nearest the decimal text.
  real(xk) function value_of(kind, text)
    integer, intent(in) :: kind
    character(len=*), intent(in) :: text
    real(4) :: s
    real(8) :: d
    select case (kind)
    case (4); read (text, *) s; value_of = s
    case (8); read (text, *) d; value_of = d
    case default; read (text, *) value_of
    end select
  end function value_of

  ! The value of `kind` next to x, toward `direction`.
  real(xk) function neighbour(kind, x, direction)
    integer, intent(in) :: kind
    real(xk), intent(in) :: x, direction
    select case (kind)
    case (4); neighbour = nearest(real(x, 4), real(direction, 4))
    case (8); neighbour = nearest(real(x, 8), real(direction, 8))
    case default; neighbour = nearest(x, direction)
    end select
  end function neighbour

  ! A normal, finite value of `kind`.
  logical function normal(kind, x)
    integer, intent(in) :: kind
    real(xk), intent(in) :: x
    real(xk) :: a
    a = abs(x)
    select case (kind)
    case (4); normal = a >= tiny(1.0_4) .and. a <= huge(1.0_4)
    case (8); normal = a >= tiny(1.0_8) .and. a <= huge(1.0_8)
    case default; normal = a >= tiny(1.0_xk) .and. a <= huge(1.0_xk)
    end select
  end function normal

  ! The exponent E of x: 10^(E-1) <= |x| < 10^E (0 for zero). Thirty digits
  ! never round up into the next power of ten: no value of the three kinds
  ! lies that close below one.
  integer function decimal_exponent(x)
    real(xk), intent(in) :: x
    character(len=48) :: text
    integer :: at
    decimal_exponent = 0
    if (x == 0) return
    write (text, '(ES40.30E5)') x
    at = index(text, 'E')
    read (text(at + 1:), *) decimal_exponent
    decimal_exponent = decimal_exponent + 1
  end function decimal_exponent

  ! x = m 2^q with m odd.
  subroutine odd_form(x, m, q)
    real(xk), intent(in) :: x
    integer(16), intent(out) :: m
    integer, intent(out) :: q
    m = int(scale(fraction(abs(x)), 64), 16)
    q = exponent(x) - 64
    do while (m /= 0 .and. mod(m, 2_16) == 0)
       m = m / 2
       q = q + 1
    end do
  end subroutine odd_form

  ! x is (N + 1/2) x 10^place for an integer N: a decimal tie there.
  logical function tie_at(x, place)
    real(xk), intent(in) :: x
    integer, intent(in) :: place
    integer(16) :: m
    integer :: q
    tie_at = .false.
    if (x == 0) return
    call odd_form(x, m, q)
    if (place /= q + 1) return
    if (place <= 0) then
       tie_at = .true.
    else if (place <= 27) then
       tie_at = mod(m, 5_16**place) == 0
    end if
  end function tie_at

  ! ---- Descriptors and cases ------------------------------------------------------

  ! The place of the last digit an E form prints (E, D, ES, EN).
  integer function exponent_form_place(code, d, k, e10)
    character(len=*), intent(in) :: code
    integer, intent(in) :: d, k, e10
    select case (code)
    case ('ES')
       exponent_form_place = e10 - (d + 1)
    case ('EN')
       exponent_form_place = e10 - (d + modulo(e10 - 1, 3) + 1)
    case default
       if (k <= 0) then
          exponent_form_place = e10 - (d + k)
       else
          exponent_form_place = e10 - (d + 1)
       end if
    end select
  end function exponent_form_place

  ! Where the field's exponent part begins (a letter, or a sign after the
  ! digits); past its end when it has none.
  integer function exponent_start(field)
    character(len=*), intent(in) :: field
    logical :: digit_seen
    digit_seen = .false.
    do exponent_start = 1, len(field)
       select case (field(exponent_start:exponent_start))
       case ('0':'9', '.')
          digit_seen = .true.
       case ('E', 'D')
          return
       case ('+', '-')
          if (digit_seen) return
       end select
    end do
  end function exponent_start

  ! The field has no exponent part: G edited it in the F form.
  logical function fixed_field(field)
    character(len=*), intent(in) :: field
    fixed_field = field(1:1) /= '*' .and. exponent_start(field) > len(field)
  end function fixed_field

  ! Digits of the field's mantissa from its first non-zero digit on.
  integer function significant_digits(field)
    character(len=*), intent(in) :: field
    integer :: i, first
    significant_digits = 0
    first = scan(field, '123456789')
    if (first == 0) return
    do i = first, exponent_start(field) - 1
       if (scan(field(i:i), '0123456789') == 1) significant_digits = significant_digits + 1
    end do
  end function significant_digits

  logical function shows_zero(field)
    character(len=*), intent(in) :: field
    shows_zero = verify(field, ' +-0.') == 0
  end function shows_zero

  ! The bits of x as a value of `kind`, in hexadecimal.
  function bits_of(kind, x) result(text)
    integer, intent(in) :: kind
    real(xk), intent(in) :: x
    character(len=:), allocatable :: text
    character(len=20) :: t
    select case (kind)
    case (4); write (t, '(Z8.8)') transfer(real(x, 4), 0_4)
    case (8); write (t, '(Z16.16)') transfer(real(x, 8), 0_8)
    case default; write (t, '(Z20.20)') iand(transfer(x, 0_16), ishft(1_16, 80) - 1)
    end select
    text = trim(t)
  end function bits_of

  ! The field read under `format` into a value of `kind`: its bits,
  ! "overflow" past the kind's largest number, "-" when it does not read.
  function read_back(kind, field, format) result(text)
    integer, intent(in) :: kind
    character(len=*), intent(in) :: field, format
    character(len=:), allocatable :: text
    real(4) :: s
    real(8) :: d
    real(xk) :: y
    integer :: ios
    logical :: beyond
    s = 0
    d = 0
    y = 0
    select case (kind)
    case (4); read (field, format, iostat=ios) s; y = s; beyond = abs(s) > huge(s)
    case (8); read (field, format, iostat=ios) d; y = d; beyond = abs(d) > huge(d)
    case default; read (field, format, iostat=ios) y; beyond = abs(y) > huge(y)
    end select
    if (ios /= 0) then
       text = '-'
    else if (beyond) then
       text = 'overflow'
    else
       text = bits_of(kind, y)
    end if
  end function read_back

  ! x of `kind` written under `format` into w columns (w = 0: as wide as it is).
  function written_field(kind, x, format, w) result(field)
    integer, intent(in) :: kind, w
    real(xk), intent(in) :: x
    character(len=*), intent(in) :: format
    character(len=:), allocatable :: field
    character(len=256) :: buffer
    buffer = ' '
    select case (kind)
    case (4); write (buffer, format) real(x, 4)
    case (8); write (buffer, format) real(x, 8)
    case default; write (buffer, format) x
    end select
    if (w > 0) then
       field = buffer(1:w)
    else
       field = trim(buffer)
    end if
  end function written_field

  ! The significant digits of x rounded to n (gfortran's ES), and the
  ! exponent X of the rounded value m.mmm x 10^X.
  subroutine rounded_digits(kind, x, n, digits, x10)
    integer, intent(in) :: kind, n
    real(xk), intent(in) :: x
    character(len=*), intent(out) :: digits
    integer, intent(out) :: x10
    character(len=32) :: format
    character(len=:), allocatable :: text
    integer :: i, at
    write (format, '("(ES", I0, ".", I0, "E6)")') n + 14, n - 1
    text = written_field(kind, abs(x), format, n + 14)
    digits = ''
    at = 0
    do i = 1, len(text)
       select case (text(i:i))
       case ('0':'9')
          at = at + 1
          digits(at:at) = text(i:i)
       case ('E')
          read (text(i + 1:), *) x10
          return
       end select
    end do
  end subroutine rounded_digits

  ! The exponent part of an E form: Ee, or E+dd, +ddd; empty when it does not fit.
  function exponent_text(x10, e, letter) result(text)
    integer, intent(in) :: x10, e
    character, intent(in) :: letter
    character(len=:), allocatable :: text
    character(len=24) :: t, format
    character :: sign
    sign = '+'
    if (x10 < 0) sign = '-'
    text = ''
    if (e >= 0) then
       if (abs(x10) >= 10**min(e, 9)) return
       write (format, '("(I", I0, ".", I0, ")")') e, e
       write (t, format) abs(x10)
       text = letter // sign // trim(t)
    else if (abs(x10) <= 99) then
       write (t, '(I2.2)') abs(x10)
       text = letter // sign // trim(t)
    else if (abs(x10) <= 999) then
       write (t, '(I3.3)') abs(x10)
       text = sign // trim(t)
    end if
  end function exponent_text

  ! The standard's ENw.d[Ee] field of x from gfortran's ES digits.
  function standard_en(kind, x, w, d, e, plus) result(field)
    integer, intent(in) :: kind, w, d, e
    real(xk), intent(in) :: x
    logical, intent(in) :: plus
    character(len=:), allocatable :: field, number, exponent_part
    character(len=64) :: digits
    integer :: e10, k, x10
    e10 = decimal_exponent(x)
    k = modulo(e10 - 1, 3) + 1
    call rounded_digits(kind, x, d + k, digits, x10)
    if (x10 /= e10 - 1) then   ! carried into the next power of ten
       k = modulo(x10, 3) + 1
       digits = '1' // repeat('0', d + k)
    end if
    number = digits(1:k) // '.' // digits(k + 1:k + d)
    if (x < 0) then
       number = '-' // number
    else if (plus) then
       number = '+' // number
    end if
    exponent_part = exponent_text(x10 - (k - 1), e, 'E')
    if (len(exponent_part) == 0 .or. len(number) + len(exponent_part) > w) then
       field = repeat('*', w)
    else
       field = repeat(' ', w - len(number) - len(exponent_part)) // number // exponent_part
    end if
  end function standard_en

  ! The standard's Gw.d[Ee] field of x under kP: gfortran's own F or E field
  ! of the form x rounded to d digits selects.
  function standard_g(kind, x, w, d, e, k, plus) result(field)
    integer, intent(in) :: kind, w, d, e, k
    real(xk), intent(in) :: x
    logical, intent(in) :: plus
    character(len=:), allocatable :: field
    character(len=64) :: digits, format, head
    integer :: x10, p, n
    head = '('
    if (plus) head = '(SP,'
    n = 4
    if (e >= 0) n = e + 2
    p = 1
    if (x /= 0) then
       call rounded_digits(kind, x, d, digits, x10)
       p = x10 + 1
    end if
    if (p >= 0 .and. p <= d) then
       write (format, '(A, "F", I0, ".", I0, ")")') trim(head), w - n, d - p
       field = written_field(kind, x, format, w - n) // repeat(' ', n)
       if (field(1:1) == '*') field = repeat('*', w)
    else
       if (k /= 0) write (head, '(A, I0, "P,")') trim(head), k
       if (e >= 0) then
          write (format, '(A, "E", I0, ".", I0, "E", I0, ")")') trim(head), w, d, e
       else
          write (format, '(A, "E", I0, ".", I0, ")")') trim(head), w, d
       end if
       field = written_field(kind, x, format, w)
    end if
  end function standard_g

  ! One case: x of `kind` under the descriptor code w.d[Ee] with kP and SP.
  subroutine emit(kind, x, code, w, d, e, k, plus)
    integer, intent(in) :: kind, w, d, e, k
    real(xk), intent(in) :: x
    character(len=*), intent(in) :: code
    logical, intent(in) :: plus
    character(len=64) :: format, head
    character(len=:), allocatable :: field
    character(len=24) :: back
    integer :: e10

    if (x == 0 .and. sign(1.0_xk, x) < 0) return
    if (w == 0 .and. abs(x) < 1) return
    if (code /= 'F' .and. code /= 'G' .and. k /= 0 .and. code /= 'E' .and. code /= 'D') return
    if ((code == 'E' .or. code == 'D' .or. code == 'G') .and. (k <= -d .or. k > d + 1)) return
    if (code == 'G' .and. d == 0) return
    if (code /= 'F' .and. code /= 'G' .and. code /= 'ES' .and. code /= 'EN' .and. d == 0 .and. k == 0) return

    head = '('
    if (plus) head = '(SP,'
    if (k /= 0) write (head, '(A, I0, "P,")') trim(merge('(SP,', '(   ', plus)), k
    if (e >= 0) then
       write (format, '(A, A, I0, ".", I0, "E", I0, ")")') trim(head), code, w, d, e
    else
       write (format, '(A, A, I0, ".", I0, ")")') trim(head), code, w, d
    end if
    field = written_field(kind, x, format, w)

    ! The kept deviations.
    if (field(1:1) /= '*') then
       if (x < 0 .and. shows_zero(field)) return
       if (significant_digits(field) > 20) return
    end if
    e10 = decimal_exponent(x)
    if (x /= 0) then
       if (code == 'F') then
          if (tie_at(x, -(d + k))) return
       else if (code == 'G') then
          if ((field(1:1) == '*' .or. fixed_field(field)) .and. tie_at(x, e10 - d)) return
          if (.not. fixed_field(field) .and. tie_at(x, exponent_form_place('E', d, k, e10))) return
       else
          if (tie_at(x, exponent_form_place(code, d, k, e10))) return
       end if
    end if

    if (x /= 0 .and. code == 'EN') then
       if (field /= standard_en(kind, x, w, d, e, plus)) then
          departures = departures + 1
          return
       end if
    end if
    if (code == 'G') then
       if (field /= standard_g(kind, x, w, d, e, k, plus)) then
          departures = departures + 1
          return
       end if
    end if

    back = '-'
    if (w > 0 .and. field(1:1) /= '*') back = read_back(kind, field, format)
    write (out, '(I0, 1X, A, 1X, A, 1X, "|", A, "|", 1X, A)') kind, bits_of(kind, x), trim(format), field, trim(back)
    written = written + 1
  end subroutine emit

  ! A valid scale factor for E editing with d places: -d < k <= d + 1.
  integer function scale_for(d)
    integer, intent(in) :: d
    scale_for = below(2 * d + 1) - d + 1
  end function scale_for

  ! The descriptors a value gets, most of them printing `digits` significant
  ! digits, so that a value built beside a rounding boundary of that many
  ! digits is rounded there.
  subroutine cases_for(kind, x, digits)
    integer, intent(in) :: kind, digits
    real(xk), intent(in) :: x
    integer :: e10, d, k, e, w, narrow, wide
    logical :: plus

    if (.not. normal(kind, x) .and. x /= 0) return
    e10 = decimal_exponent(x)
    ! Exponent digits: 3 for REAL*8, 4 for REAL*10 where two may not do.
    wide = 2
    if (abs(e10) > 98) wide = 3
    if (abs(e10) > 998) wide = 4
    plus = chance(10)
    narrow = below(4)

    ! ES and E at the digits, E with a scale factor.
    d = digits - 1
    e = -1
    if (chance(30) .or. (kind == 10 .and. wide == 4 .and. chance(80))) e = wide
    call emit(kind, x, 'ES', d + 8 + max(e, 2) - 2, d, e, 0, plus)
    call emit(kind, x, 'E', digits + 7 + max(e, 2) - 2, digits, e, 0, .false.)
    k = scale_for(digits)
    call emit(kind, x, 'E', digits + 9 + max(e, 2) - 2 - narrow, digits, e, k, plus)
    if (chance(40)) call emit(kind, x, 'D', digits + 7, digits, -1, scale_for(digits), .false.)

    ! EN: its digits after the point for `digits` significant ones.
    d = digits - (modulo(e10 - 1, 3) + 1)
    if (d < 0) d = 0
    call emit(kind, x, 'EN', d + 10 + max(e, 2) - 2 - narrow, d, e, 0, plus)

    ! G at the digits, with its exponent digits or a scale factor.
    e = -1
    if (chance(30)) e = wide
    k = 0
    if (chance(30)) k = scale_for(digits)
    call emit(kind, x, 'G', digits + 8 + max(e, 2) - 2 - narrow, digits, e, k, plus)

    ! F with the places for `digits` significant digits, where that is
    ! neither too many nor none; then a scale factor and a narrow field.
    d = digits - e10
    if (d >= 0 .and. d <= 30 .and. e10 <= 20) then
       w = max(e10, 0) + d + 3
       call emit(kind, x, 'F', w, d, -1, 0, plus)
       if (chance(30)) call emit(kind, x, 'F', w + 2, max(d - 1, 0), -1, below(5) - 2, .false.)
       if (chance(30)) call emit(kind, x, 'F', w - 1 - narrow, d, -1, 0, .false.)
       if (abs(x) >= 1 .and. chance(15)) call emit(kind, x, 'F', 0, d, -1, 0, plus)
    else if (chance(20)) then
       call emit(kind, x, 'F', 12, 2, -1, 0, .false.)   ! asterisks, or digits past the twentieth
    end if
  end subroutine cases_for

  ! ---- The values -------------------------------------------------------------------

  subroutine with_neighbours(kind, x, digits)
    integer, intent(in) :: kind, digits
    real(xk), intent(in) :: x
    real(xk) :: v
    v = x
    if (chance(25)) v = -v
    call cases_for(kind, v, digits)
    call cases_for(kind, neighbour(kind, v, 1.0_xk), digits)
    call cases_for(kind, neighbour(kind, v, -1.0_xk), digits)
  end subroutine with_neighbours

  ! The powers of ten within the kind's normal range.
  integer function lowest_power(kind)
    integer, intent(in) :: kind
    lowest_power = by_kind(kind, -37, -307, -4931)
  end function lowest_power

  integer function highest_power(kind)
    integer, intent(in) :: kind
    highest_power = by_kind(kind, 38, 308, 4932)
  end function highest_power

  ! 10^j and the values beside it, over the kind's range (in steps beyond
  ! the range of everyday numbers).
  subroutine powers_of_ten(kind)
    integer, intent(in) :: kind
    character(len=16) :: text
    integer :: j, step
    j = lowest_power(kind)
    do while (j <= highest_power(kind))
       write (text, '("1E", I0)') j
       call with_neighbours(kind, value_of(kind, text), 1 + below(most_digits(kind)))
       step = 1
       if (abs(j) > 40) step = 2 + below(kind - 2)
       if (abs(j) > 400) step = 80 + below(120)
       j = j + step
    end do
  end subroutine powers_of_ten

  ! Decimal numbers of n digits followed by a 5 (a rounding boundary at the
  ! n-th digit: ...9995 carries into the next power of ten), at exponents
  ! over the kind's range.
  subroutine boundaries(kind)
    integer, intent(in) :: kind
    character(len=64) :: text
    character(len=24) :: digits
    integer :: n, i, j, p, tries
    do n = 1, most_digits(kind)
       tries = 8
       if (kind == 4) tries = 12
       do i = 1, tries
          do j = 1, n
             if (i <= 2) then
                digits(j:j) = '9'
             else
                digits(j:j) = achar(iachar('0') + below(10))
             end if
          end do
          if (digits(1:1) == '0') digits(1:1) = '1'
          p = lowest_power(kind) + 2 + below(highest_power(kind) - lowest_power(kind) - 4)
          if (chance(60)) p = below(13) - 6   ! everyday magnitudes
          write (text, '("0.", A, "5E", I0)') digits(1:n), p
          call with_neighbours(kind, value_of(kind, text), n)
       end do
    end do
  end subroutine boundaries

  subroutine named_values(kind)
    integer, intent(in) :: kind
    character(len=24), parameter :: texts(26) = [character(len=24) :: '0.0999995', '9999.5', '0.5', &
         '1.5', '0.1', '0.15', '15.0', '999.99996', '0.099999', '9999.6', '9999.4', '0.001', '12345.6', &
         '3.75', '3.7', '2.5', '0.25', '1.0', '2.0', '3.14159265358979323846', '2.71828182845904523536', &
         '1E-200', '1E100', '1E-100', '123456789.0', '0.000123456']
    integer :: i, j
    real(xk) :: x
    do i = 1, size(texts)
       x = value_of(kind, texts(i))
       do j = 1, 3
          call with_neighbours(kind, x, 1 + below(most_digits(kind)))
       end do
    end do
    ! Zero, and the ends of the normal range.
    do i = 1, most_digits(kind), 2
       call cases_for(kind, 0.0_xk, i)
    end do
    select case (kind)
    case (4)
       call with_neighbours(kind, real(tiny(1.0_4), xk) * 2, 9)
       call with_neighbours(kind, real(huge(1.0_4), xk), 9)
       call cases_for(kind, real(tiny(1.0_4), xk), 9)
    case (8)
       call with_neighbours(kind, real(tiny(1.0_8), xk) * 2, 17)
       call with_neighbours(kind, real(huge(1.0_8), xk), 17)
       call cases_for(kind, real(tiny(1.0_8), xk), 17)
    case default
       call with_neighbours(kind, tiny(1.0_xk) * 2, 20)
       call with_neighbours(kind, huge(1.0_xk), 20)
       call cases_for(kind, tiny(1.0_xk), 20)
    end select
  end subroutine named_values

  ! Random significands over the kind's binary exponents.
  subroutine random_values(kind)
    integer, intent(in) :: kind
    integer :: i, lowest, highest
    real(xk) :: f, x
    lowest = by_kind(kind, -125, -1021, -16381)
    highest = by_kind(kind, 128, 1024, 16384)
    do i = 1, 300
       f = 0.5_xk + real(below(1073741824), xk) / 2.0_xk**31 + real(below(1073741824), xk) / 2.0_xk**61
       x = scale(f, lowest + below(highest - lowest + 1))
       if (i <= 180) x = scale(f, below(61) - 30)   ! everyday magnitudes
       select case (kind)
       case (4); x = real(x, 4)
       case (8); x = real(x, 8)
       end select
       if (chance(30)) x = -x
       call cases_for(kind, x, 1 + below(most_digits(kind)))
    end do
  end subroutine random_values

end program real_grid
