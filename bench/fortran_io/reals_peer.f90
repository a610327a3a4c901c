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
  real(8), allocatable :: values(:), back(:)
  integer :: i, differ
  integer(8) :: state, bits
  call get_command_argument(1, es_name)
  call get_command_argument(2, f_name)
  allocate (values(n), back(n))
  state = 1
  do i = 1, n
     bits = ishft(int(1003 + mod(draw(), 40_8), 8), 52)
     bits = ior(bits, ishft(mod(draw(), 67108864_8), 26))
     bits = ior(bits, mod(draw(), 67108864_8))
     values(i) = transfer(bits, 1.0d0)
  end do
  call timed_write(es_name, '(ES24.16)')
  call timed_write(f_name, '(F12.4)')
  call timed_read(es_name, '(ES24.16)')
  differ = count(back /= values)
  call timed_read(f_name, '(F12.4)')
  print '(I0)', differ

contains

  integer(8) function draw()
    state = mod(state * 48271_8, 2147483647_8)
    draw = state
  end function draw

  include 'peer_report.inc'

  subroutine timed_write(name, format)
    character(len=*), intent(in) :: name, format
    integer(8) :: start
    call system_clock(start)
    open (10, file=trim(name), status='replace')
    do i = 1, n
       write (10, format) values(i)
    end do
    close (10)
    call report(start)
  end subroutine timed_write

  subroutine timed_read(name, format)
    character(len=*), intent(in) :: name, format
    integer(8) :: start
    call system_clock(start)
    open (10, file=trim(name), status='old')
    do i = 1, n
       read (10, format) back(i)
    end do
    close (10)
    call report(start)
  end subroutine timed_read

end program reals_peer
