! The peer of the REAL*8 records benchmark: 1,000,000 values (from the
! integer generator the benchmark uses, magnitudes 2^-20 to 2^20) written to
! the file named by the first argument, one WRITE statement each under
! '(ES24.16)', then to the second under '(F12.4)'; then both files read back,
! one READ statement per value. Prints the nanoseconds per value of each of
! the four, and the count of ES values read back other than written.
program reals_peer
  implicit none
  integer, parameter :: n = 1000000
  character(len=400) :: es_name, f_name
  real(8), allocatable :: values(:)
  real(8) :: x
  integer :: i, differ
  integer(8) :: state, start, finish, rate, bits
  call get_command_argument(1, es_name)
  call get_command_argument(2, f_name)
  allocate (values(n))
  state = 1
  do i = 1, n
     bits = ishft(int(1003 + mod(draw(), 40_8), 8), 52)
     bits = ior(bits, ishft(mod(draw(), 67108864_8), 26))
     bits = ior(bits, mod(draw(), 67108864_8))
     values(i) = transfer(bits, 1.0d0)
  end do

  call system_clock(start, rate)
  open (10, file=trim(es_name), status='replace')
  do i = 1, n
     write (10, '(ES24.16)') values(i)
  end do
  close (10)
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)

  call system_clock(start)
  open (10, file=trim(f_name), status='replace')
  do i = 1, n
     write (10, '(F12.4)') values(i)
  end do
  close (10)
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)

  differ = 0
  call system_clock(start)
  open (10, file=trim(es_name), status='old')
  do i = 1, n
     read (10, '(ES24.16)') x
     if (x /= values(i)) differ = differ + 1
  end do
  close (10)
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)

  call system_clock(start)
  open (10, file=trim(f_name), status='old')
  do i = 1, n
     read (10, '(F12.4)') x
  end do
  close (10)
  call system_clock(finish)
  print '(F12.2)', dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  print '(I0)', differ

contains

  integer(8) function draw()
    state = mod(state * 48271_8, 2147483647_8)
    draw = state
  end function draw

end program reals_peer
