{* A class named like a record of another unit. }
unit Others;

interface

uses Things;

type
  {* The class. }
  TThing = class
    {* Uses @see(Things.TThing, the record). }
    procedure Use;
  end;

implementation

end.
