! The peer of the internal-WRITE benchmarks: 2,000,000 statements each of
! WRITE (record, '(A)') with 8 characters and WRITE (record, '(I8)') with an
! INTEGER*4, the formats given as character variables; prints the
! nanoseconds per statement of each.
program internal_peer
  implicit none
  integer, parameter :: n = 2000000
  character(len=3) :: format_a = '(A)'
  character(len=4) :: format_i8 = '(I8)'
  character(len=8) :: record, text = 'xxxxxxxx'
  integer :: i, total
  integer(8) :: start, finish, rate
  total = 0
  call system_clock(start, rate)
  do i = 1, n
     write (record, format_a) text
     total = total + ichar(record(i - (i / 8) * 8 + 1:i - (i / 8) * 8 + 1))
  end do
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  call system_clock(start)
  do i = 1, n
     write (record, format_i8) i
     total = total + ichar(record(8:8))
  end do
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  if (total == 0) print *, total
end program internal_peer
